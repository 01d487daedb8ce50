/*
 * Keeps a libpulse connection going on its own mainloop thread and publishes a snapshot of the
 * input sources. connectLocked() starts an attempt; once the context is ready, the state callback
 * subscribes to changes and refreshLocked() sends two queries, whose answers gather in m_collected
 * and m_collectedDefault until publishLocked() copies them over. A failure clears the snapshot and
 * sets a timer that connects again. The mainloop's lock guards the connection state and
 * m_snapshotLock the published values; where both are held, the mainloop's is taken first.
 */
#include "platform/audio/SoundServer.h"

#include "support/Logging.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <thread>

namespace {

Q_LOGGING_CATEGORY(lcAudio, "Vexlo.audio")

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds firstRetry = 250ms;
constexpr std::chrono::milliseconds longestRetry = 2s;

} // namespace

SoundServer &SoundServer::shared()
{
    static SoundServer server;
    return server;
}

SoundServer::SoundServer() : m_backoff(firstRetry)
{
    m_loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(m_loop, "vexlo-sound");
    pa_threaded_mainloop_start(m_loop);
    pa_threaded_mainloop_lock(m_loop);
    connectLocked();
    pa_threaded_mainloop_unlock(m_loop);
}

SoundServer::~SoundServer()
{
    pa_threaded_mainloop_lock(m_loop);
    if (m_retry)
        api()->time_free(m_retry);
    m_retry = nullptr;
    if (m_context) {
        // The callbacks go first: pa_context_disconnect() ends in the terminated state, which the
        // state callback would take for a failure and answer with a new retry timer.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    pa_threaded_mainloop_unlock(m_loop);
    // Stopping waits for the loop's thread to end, and that thread may need the lock to finish, so
    // the lock must be released by now.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

SoundServer::Lock::Lock(const SoundServer &server)
    : m_loop(server.m_loop), m_locked(!pa_threaded_mainloop_in_thread(server.m_loop))
{
    if (m_locked)
        pa_threaded_mainloop_lock(m_loop);
}

SoundServer::Lock::~Lock()
{
    if (m_locked)
        pa_threaded_mainloop_unlock(m_loop);
}

pa_mainloop_api *SoundServer::api() const
{
    return pa_threaded_mainloop_get_api(m_loop);
}

void SoundServer::pauseLocked() const
{
    pa_threaded_mainloop_unlock(m_loop);
    std::this_thread::sleep_for(2ms);
    pa_threaded_mainloop_lock(m_loop);
}

// Polls m_answered every 2 ms. A failed attempt sets it too, so an unreachable server ends the
// wait without using up the timeout.
void SoundServer::waitForFirstAnswer(std::chrono::milliseconds timeout) const
{
    if (pa_threaded_mainloop_in_thread(m_loop))
        return; // the answer cannot come while this thread waits
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            QMutexLocker locker(&m_snapshotLock);
            if (m_answered)
                return;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(2ms);
    }
}

bool SoundServer::isConnected() const
{
    waitForFirstAnswer(2s);
    Lock lock(*this);
    return m_connected;
}

QList<SoundServerSource> SoundServer::sources() const
{
    waitForFirstAnswer(2s);
    QMutexLocker locker(&m_snapshotLock);
    return m_sources;
}

std::optional<SoundServerSource> SoundServer::defaultSource() const
{
    waitForFirstAnswer(2s);
    QMutexLocker locker(&m_snapshotLock);
    for (const SoundServerSource &source : m_sources) {
        if (source.name == m_defaultName)
            return source;
    }
    // The default name may be empty or name a monitor, which sourceInfoCallback() drops, so the
    // first listed source stands in.
    if (m_sources.isEmpty())
        return std::nullopt;
    return m_sources.first();
}

void SoundServer::connectLocked()
{
    m_context = pa_context_new(api(), "Vexlo");
    pa_context *context = m_context;
    pa_context_set_state_callback(context, &SoundServer::contextStateCallback, this);
    // libpulse may report a failure through the state callback before this call returns.
    // handleFailureLocked() has then already replaced m_context, and the comparison keeps the same
    // failure from being handled twice.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        && m_context == context)
        handleFailureLocked(pa_context_errno(context));
}

void SoundServer::contextStateCallback(pa_context *context, void *self)
{
    auto *server = static_cast<SoundServer *>(self);
    if (context != server->m_context)
        return;
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        pa_context_set_subscribe_callback(
                context,
                [](pa_context *changed, pa_subscription_event_type_t, uint32_t, void *self) {
                    static_cast<SoundServer *>(self)->subscriptionEventLocked(changed);
                },
                server);
        // Subscribing comes before the first refresh, so that a change during its queries raises
        // an event and leads to another round.
        pa_operation_unref(pa_context_subscribe(
                context,
                pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER),
                nullptr, nullptr));
        server->refreshLocked();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        server->handleFailureLocked(pa_context_errno(context));
        break;
    default:
        break;
    }
}

void SoundServer::handleFailureLocked(int error)
{
    const bool wasConnected = m_connected;
    // Cleared first, so that late callbacks of the old context fail their comparison with
    // m_context. Their answers no longer count, which is why the pending count restarts at zero.
    pa_context *context = std::exchange(m_context, nullptr);
    m_connected = false;
    m_pendingQueries = 0;
    m_refreshAgain = false;
    {
        QMutexLocker locker(&m_snapshotLock);
        m_answered = true;
        m_sources.clear();
        m_defaultName.clear();
    }
    const QString reason = QString::fromUtf8(pa_strerror(error));
    if (wasConnected) {
        Log::warning(lcAudio,
                     QStringLiteral("sound server connection lost: %1; reconnecting").arg(reason));
    } else if (!m_unreachableLogged) {
        m_unreachableLogged = true;
        Log::warning(lcAudio,
                     QStringLiteral("sound server not reachable: %1; retrying").arg(reason));
    }
    if (wasConnected)
        Q_EMIT connectionLost();

    // Streams hold the context until they are released; the state callback holds it now.
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pa_context_unref(context);

    if (wasConnected)
        m_backoff = firstRetry;
    timeval when = {};
    pa_timeval_add(pa_gettimeofday(&when), pa_usec_t(m_backoff.count()) * PA_USEC_PER_MSEC);
    m_retry = api()->time_new(api(), &when, &SoundServer::retryCallback, this);
    // Failures in a row wait 250 ms, 500 ms, 1 s and then 2 s for as long as they last;
    // publishLocked() goes back to 250 ms.
    m_backoff = std::min(m_backoff * 2, longestRetry);
}

void SoundServer::retryCallback(pa_mainloop_api *api, pa_time_event *event, const timeval *,
                                void *self)
{
    auto *server = static_cast<SoundServer *>(self);
    api->time_free(event);
    // The event is freed, so the destructor must not find it here and free it again.
    server->m_retry = nullptr;
    server->connectLocked();
}

void SoundServer::subscriptionEventLocked(pa_context *context)
{
    if (context == m_context)
        refreshLocked();
}

void SoundServer::refreshLocked()
{
    if (m_pendingQueries > 0) {
        m_refreshAgain = true; // the answers under way may predate the change
        return;
    }
    // One count per query below. finishQueryLocked() publishes when both are done, so the list and
    // the default name come from the same round.
    m_pendingQueries = 2;
    m_collected.clear();
    m_collectedDefault.clear();
    pa_operation_unref(
            pa_context_get_server_info(m_context, &SoundServer::serverInfoCallback, this));
    pa_operation_unref(
            pa_context_get_source_info_list(m_context, &SoundServer::sourceInfoCallback, this));
}

void SoundServer::serverInfoCallback(pa_context *context, const pa_server_info *info, void *self)
{
    auto *server = static_cast<SoundServer *>(self);
    if (context != server->m_context)
        return;
    // A failed query arrives with null info: the default name stays empty, but the query still
    // counts as finished, or the round would not end.
    if (info && info->default_source_name)
        server->m_collectedDefault = QString::fromUtf8(info->default_source_name);
    server->finishQueryLocked();
}

void SoundServer::sourceInfoCallback(pa_context *context, const pa_source_info *info, int eol,
                                     void *self)
{
    auto *server = static_cast<SoundServer *>(self);
    if (context != server->m_context)
        return;
    // Positive at the end of the list, negative on an error. Both finish the query, so an error
    // publishes the sources gathered until then.
    if (eol != 0) {
        server->finishQueryLocked();
        return;
    }
    if (!info || !info->name || info->monitor_of_sink != PA_INVALID_INDEX
        || info->sample_spec.channels == 0)
        return;
    const QString name = QString::fromUtf8(info->name);
    const QString description =
            info->description ? QString::fromUtf8(info->description) : QString();
    server->m_collected.append(
            {name, description.isEmpty() ? name : description,
             AudioFormat{double(info->sample_spec.rate), int(info->sample_spec.channels)}});
}

void SoundServer::finishQueryLocked()
{
    if (--m_pendingQueries > 0)
        return;
    publishLocked();
    if (m_refreshAgain) {
        // Changes reported during the round share one flag, so however many there were, a single
        // further round follows.
        m_refreshAgain = false;
        refreshLocked();
    }
}

void SoundServer::publishLocked()
{
    bool changed = false;
    {
        QMutexLocker locker(&m_snapshotLock);
        changed = m_sources != m_collected || m_defaultName != m_collectedDefault;
        m_sources = m_collected;
        m_defaultName = m_collectedDefault;
        m_answered = true;
    }
    if (!m_connected) {
        // The connection counts as made with the first published round, not when the context turns
        // ready, so context() stays null until the snapshot is filled.
        m_connected = true;
        m_backoff = firstRetry;
        if (m_everConnected || m_unreachableLogged)
            Log::info(lcAudio, QStringLiteral("sound server connection restored"));
        m_unreachableLogged = false;
        m_everConnected = true;
    }
    // Emitted after m_snapshotLock is released, since a receiver that calls sources() takes that
    // non-recursive mutex again.
    if (changed)
        Q_EMIT sourcesChanged();
}
