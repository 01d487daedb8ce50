/*
 * Loads a voice-activity model once and feeds it fixed-size chunks cut from arriving samples.
 * start() creates the manager, reset() opens a new epoch with a fresh stream state, and process()
 * accepts only samples of the active epoch. Each wait lets other calls run, so the epoch is
 * compared again afterwards.
 */
#include "core/audio/SileroVadEngine.h"

#include "support/Error.h"
#include "support/Logging.h"
#include "support/MainThread.h"

namespace {
Q_LOGGING_CATEGORY(lcSilero, "Vexlo.silero")

QString describe(const std::exception &exception)
{
    if (const auto *error = dynamic_cast<const Error *>(&exception))
        return error->userText();
    return QString::fromLocal8Bit(exception.what());
}
} // namespace

SileroVadEngine::SileroVadEngine(std::shared_ptr<SileroVadPackage> package)
    : m_package(std::move(package))
{ }

SileroVadEngine::~SileroVadEngine() = default;

void SileroVadEngine::setSpeechEndHandler(VoiceActivityDetecting::SpeechEndAction action)
{
    m_onSpeechEnd = std::move(action);
}

QCoro::Task<void> SileroVadEngine::start()
{
    if (m_manager)
        co_return;
    if (m_starting) {
        // Another start is loading the model: share its outcome rather than load it twice.
        co_await m_startWaiters.wait();
        if (!m_manager)
            throw TextError(m_startFailure);
        co_return;
    }
    m_starting = true;
    std::optional<QString> failure;
    std::unique_ptr<SileroVadManager> manager;
    SileroStreamState state;
    try {
        manager = co_await m_package->createManager();
        state = co_await manager->makeStreamState();
    } catch (const std::exception &exception) {
        // Kept rather than thrown on, so that the callers waiting for this start are resumed
        // first.
        failure = describe(exception);
    }
    // Flag, manager and failure text are settled before the waiters resume, because they read
    // them. With the flag cleared, a failed start can be tried again.
    m_starting = false;
    if (!failure && manager) {
        m_manager = std::move(manager);
        m_streamState = state;
        m_pending.clear();
        m_didEmitEnd = false;
    } else {
        m_startFailure = failure.value_or(QStringLiteral("no detector"));
    }
    m_startWaiters.resumeAll();
    if (!m_manager)
        throw TextError(m_startFailure);
}

QCoro::Task<void> SileroVadEngine::reset(quint64 epoch)
{
    std::optional<SileroStreamState> fresh;
    if (m_manager)
        fresh = co_await m_manager->makeStreamState();
    // Resets can overlap: if reset(5) completes while reset(4) still waits, the older one stops
    // here and leaves the newer state alone.
    if (epoch < m_activeEpoch)
        co_return;
    if (fresh)
        m_streamState = fresh;
    m_pending.clear();
    m_didEmitEnd = false;
    m_activeEpoch = epoch;
}

QCoro::Task<bool> SileroVadEngine::process(std::vector<float> samples, quint64 epoch)
{
    // After a reported speech end, samples are ignored until the next reset, so each epoch reports
    // at most one end.
    if (epoch != m_activeEpoch || !m_manager || !m_streamState || m_didEmitEnd)
        co_return false;
    m_pending.insert(m_pending.end(), samples.begin(), samples.end());
    // Works on a copy, since a reset during a wait may replace the member.
    SileroStreamState state = *m_streamState;
    constexpr std::size_t chunkSamples = SileroVadManager::chunkSamples;
    // Leftover samples wait for the next call: with two and a half chunks pending, two are
    // processed and half a chunk stays.
    while (m_pending.size() >= chunkSamples) {
        std::vector<float> chunk(m_pending.begin(), m_pending.begin() + chunkSamples);
        // Removed before the wait, because a reset meanwhile clears the buffer and a later erase
        // would hit other samples.
        m_pending.erase(m_pending.begin(), m_pending.begin() + chunkSamples);
        std::optional<SileroChunkResult> result;
        QString failure;
        try {
            result = co_await m_manager->processChunk(std::move(chunk), state);
        } catch (const std::exception &exception) {
            failure = describe(exception);
        }
        if (!result) {
            Log::info(lcSilero, QStringLiteral("streaming chunk processing failed: ") + failure);
            // The failed chunk is lost, but the state after the last good one is kept, so the next
            // call can go on from there.
            if (epoch == m_activeEpoch)
                m_streamState = state;
            co_return false;
        }
        // The result belongs to an earlier epoch and must not touch the new state or report an
        // end.
        if (epoch != m_activeEpoch)
            co_return false;
        state = result->state;
        if (result->event == SileroVadEvent::speechEnd) {
            m_didEmitEnd = true;
            if (VoiceActivityDetecting::SpeechEndAction action = m_onSpeechEnd) {
                MainThread::post([action = std::move(action)] {
                    Q_ASSERT(MainThread::isCurrent());
                    action();
                });
            }
            m_streamState = state;
            co_return true;
        }
    }
    if (epoch == m_activeEpoch)
        m_streamState = state;
    co_return false;
}
