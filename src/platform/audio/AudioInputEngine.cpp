/*
 * Records from a sound server source and hands the samples to a tap in buffers of fixed size. The
 * device is chosen first, then the tap installed, then the stream started, because the stream is
 * opened in the format noted with the tap. Stream, tap and change timer are guarded by the
 * server's lock; the callbacks and the methods ending in Locked do not take it and count on it
 * being held. Changed sources and an ended stream lead to one delayed report, a broken connection
 * to a separate one.
 */
#include "platform/audio/AudioInputEngine.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <cstring>

namespace {

using namespace std::chrono_literals;

// How long a start waits for the server to open the stream.
constexpr auto openTimeout = 3s;
// Changes that arrive together (a source gone and the stream it ended) make one report.
constexpr pa_usec_t changeCoalescing = 50 * PA_USEC_PER_MSEC;
// The server hands the stream on in pieces of about this length.
constexpr pa_usec_t fragment = 20 * PA_USEC_PER_MSEC;

AudioInputEngine::StartError failure(int status, const char *description)
{
    return {status, QString::fromUtf8(description)};
}

} // namespace

AudioInputEngine::AudioInputEngine(SoundServer &server) : m_server(server)
{
    // Direct connections run the handlers inside the emission, where they count on the lock; a
    // queued one would run later without it.
    connect(
            &m_server, &SoundServer::sourcesChanged, this,
            [this] { scheduleConfigurationChangeLocked(); }, Qt::DirectConnection);
    connect(
            &m_server, &SoundServer::connectionLost, this, [this] { onConnectionLost(); },
            Qt::DirectConnection);
}

AudioInputEngine::~AudioInputEngine()
{
    SoundServer::Lock lock(m_server);
    // Disconnected before the timer is freed, so that no signal can schedule a new one for an
    // engine that is going away.
    disconnect(&m_server, nullptr, this, nullptr);
    stopStreamLocked();
    if (m_changeTimer)
        m_server.api()->time_free(m_changeTimer);
    m_changeTimer = nullptr;
}

void AudioInputEngine::setInputDevice(const SoundServerSource &device)
{
    SoundServer::Lock lock(m_server);
    m_device = device;
}

std::optional<SoundServerSource> AudioInputEngine::inputDevice() const
{
    {
        // Held just to read the choice; the server is asked for its default after the lock is
        // released.
        SoundServer::Lock lock(m_server);
        if (m_device)
            return m_device;
    }
    return m_server.defaultSource();
}

AudioFormat AudioInputEngine::inputFormat() const
{
    const std::optional<SoundServerSource> device = inputDevice();
    return device ? device->format : AudioFormat();
}

void AudioInputEngine::installTap(quint32 bufferFrames, TapBlock block)
{
    const AudioFormat format = inputFormat();
    SoundServer::Lock lock(m_server);
    m_tap = std::move(block);
    m_tapFrames = bufferFrames;
    m_tapFormat = format;
    // Room for whole frames: 1024 frames of 2 channels take 2048 floats, or 8192 bytes. An unknown
    // format without channels gives an empty buffer, which append ignores.
    m_tapSamples.assign(std::size_t(bufferFrames) * std::size_t(std::max(format.channelCount, 0)),
                        0.0f);
    m_tapFilled = 0;
}

void AudioInputEngine::removeTap()
{
    SoundServer::Lock lock(m_server);
    m_tap = nullptr;
    m_tapFilled = 0;
}

Status<AudioInputEngine::StartError> AudioInputEngine::start()
{
    using Outcome = Status<StartError>;
    const std::optional<SoundServerSource> device = inputDevice();
    SoundServer::Lock lock(m_server);
    // Starting again replaces the earlier stream.
    stopStreamLocked();
    pa_context *context = m_server.context();
    if (!context)
        return Outcome::failure(
                failure(PA_ERR_CONNECTIONREFUSED, "The sound server is not reachable."));
    // The tap's format is also invalid when no tap was installed or there was no device at that
    // time.
    if (!device || !m_tapFormat.isValid())
        return Outcome::failure(failure(PA_ERR_NOENTITY, "There is no audio input device."));

    pa_sample_spec spec = {};
    spec.format = PA_SAMPLE_FLOAT32LE;
    // Taken from the tap and not from the device, so the buffer size and the format given to the
    // tap stay right even if the device changed since.
    spec.rate = quint32(m_tapFormat.sampleRate);
    spec.channels = quint8(m_tapFormat.channelCount);
    m_stream = pa_stream_new(context, "Vexlo recording", &spec, nullptr);
    if (!m_stream)
        return Outcome::failure(
                failure(pa_context_errno(context), pa_strerror(pa_context_errno(context))));
    pa_stream_set_state_callback(m_stream, &AudioInputEngine::streamStateCallback, this);
    pa_stream_set_read_callback(m_stream, &AudioInputEngine::readCallback, this);

    pa_buffer_attr attributes = {};
    // The value -1 leaves a field to the server; tlength, prebuf and minreq concern playback
    // alone. The fragment of 20 ms is 7680 bytes for 48000 Hz, 2 channels and 4-byte samples.
    attributes.maxlength = quint32(-1);
    attributes.tlength = quint32(-1);
    attributes.prebuf = quint32(-1);
    attributes.minreq = quint32(-1);
    attributes.fragsize = quint32(pa_usec_to_bytes(fragment, &spec));
    // A device the user chose is never swapped for another one behind their back.
    const int flags = PA_STREAM_ADJUST_LATENCY | (m_device ? PA_STREAM_DONT_MOVE : 0);
    const QByteArray name = device->name.toUtf8();
    if (pa_stream_connect_record(m_stream, name.constData(), &attributes, pa_stream_flags_t(flags))
        < 0) {
        // Read before the stream is closed, since the calls made there can set another error.
        const int error = pa_context_errno(context);
        stopStreamLocked();
        return Outcome::failure(failure(error, pa_strerror(error)));
    }
    // While this waits, onConnectionLost may close and release the stream. The copy is therefore
    // compared with m_stream before it is used, and the order of the two tests in the condition
    // matters for the same reason.
    pa_stream *stream = m_stream;
    const bool settled = m_server.waitLocked(
            [&] { return m_stream != stream || pa_stream_get_state(stream) != PA_STREAM_CREATING; },
            openTimeout);
    if (m_stream != stream) // the connection broke meanwhile
        return Outcome::failure(
                failure(PA_ERR_CONNECTIONTERMINATED, pa_strerror(PA_ERR_CONNECTIONTERMINATED)));
    if (!settled || pa_stream_get_state(stream) != PA_STREAM_READY) {
        // A wait that ran out leaves no error in the context, so the time-out is named here.
        const int error = settled ? pa_context_errno(context) : int(PA_ERR_TIMEOUT);
        stopStreamLocked();
        return Outcome::failure(failure(error, pa_strerror(error)));
    }
    // The stream is open on the configuration of now: changes reported before are no news.
    if (m_changeTimer) {
        m_server.api()->time_free(m_changeTimer);
        m_changeTimer = nullptr;
    }
    return {};
}

void AudioInputEngine::stop()
{
    SoundServer::Lock lock(m_server);
    stopStreamLocked();
}

void AudioInputEngine::reset()
{
    SoundServer::Lock lock(m_server);
    // Discards a partly filled buffer, where flushTap would deliver it.
    m_tapFilled = 0;
}

void AudioInputEngine::flushTap()
{
    SoundServer::Lock lock(m_server);
    flushTapLocked();
}

bool AudioInputEngine::isRunning() const
{
    SoundServer::Lock lock(m_server);
    // Already true while start waits for the stream to open, and still true for a stream the
    // server ended until it is stopped.
    return m_stream != nullptr;
}

void AudioInputEngine::postConfigurationChange()
{
    // Emitted at once in the caller's thread, without the delay of the change timer.
    Q_EMIT configurationChanged();
}

void AudioInputEngine::streamStateCallback(pa_stream *stream, void *self)
{
    auto *engine = static_cast<AudioInputEngine *>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED)
        return;
    // The server ended the stream (its source went away, for example). A broken connection
    // ends every stream too; that one is reported as lost instead.
    const pa_context *context = pa_stream_get_context(stream);
    if (stream == engine->m_stream && context
        && pa_context_get_state(const_cast<pa_context *>(context)) == PA_CONTEXT_READY)
        engine->scheduleConfigurationChangeLocked();
}

void AudioInputEngine::readCallback(pa_stream *stream, size_t, void *self)
{
    auto *engine = static_cast<AudioInputEngine *>(self);
    while (stream == engine->m_stream && pa_stream_readable_size(stream) > 0) {
        const void *data = nullptr;
        size_t bytes = 0;
        // Zero bytes mean that nothing is waiting, and then nothing may be dropped. A hole has a
        // length but no data and must be dropped to get past it.
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        if (data) // none: a hole in the stream, which is skipped
            engine->append(static_cast<const char *>(data), bytes);
        pa_stream_drop(stream);
    }
}

void AudioInputEngine::append(const char *data, size_t bytes)
{
    const std::size_t capacity = m_tapSamples.size() * sizeof(float);
    if (!m_tap || capacity == 0)
        return;
    char *memory = reinterpret_cast<char *>(m_tapSamples.data());
    // Pieces need not match the buffer. With a capacity of 8192 bytes, a first piece of 7680
    // waits; a second one adds 512, which completes a delivery, and its other 7168 bytes start the
    // next buffer.
    while (bytes > 0) {
        const std::size_t taken = std::min(bytes, capacity - m_tapFilled);
        std::memcpy(memory + m_tapFilled, data, taken);
        m_tapFilled += taken;
        data += taken;
        bytes -= taken;
        if (m_tapFilled == capacity) {
            deliverTapLocked(m_tapFrames);
            m_tapFilled = 0;
        }
    }
}

void AudioInputEngine::deliverTapLocked(quint32 frames)
{
    // The samples lie in a buffer that is filled again afterwards, so the tap has to use or copy
    // them before it returns.
    if (m_tap)
        m_tap(InputTapBuffer{m_tapFormat, m_tapSamples.data(), frames});
}

void AudioInputEngine::flushTapLocked()
{
    // Only whole frames go out: 20 bytes of 2-channel audio make 2 frames of 8 bytes, and the
    // remaining 4 are dropped. The minimum of 1 avoids a division by zero.
    const std::size_t frameBytes =
            sizeof(float) * std::size_t(std::max(m_tapFormat.channelCount, 1));
    if (m_tapFilled >= frameBytes)
        deliverTapLocked(quint32(m_tapFilled / frameBytes));
    m_tapFilled = 0;
}

void AudioInputEngine::stopStreamLocked()
{
    // Cleared first, so that code comparing against m_stream no longer takes this stream for the
    // current one. With the callbacks removed as well, closing it ourselves is not reported as a
    // change.
    pa_stream *stream = std::exchange(m_stream, nullptr);
    if (!stream)
        return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream); // fails harmlessly when the server already ended it
    pa_stream_unref(stream);
}

void AudioInputEngine::scheduleConfigurationChangeLocked()
{
    // Later changes join the pending report, whose time is not moved: changes at 0 and 30 ms make
    // one report at about 50 ms.
    if (m_changeTimer)
        return;
    timeval when = {};
    pa_timeval_add(pa_gettimeofday(&when), changeCoalescing);
    m_changeTimer = m_server.api()->time_new(m_server.api(), &when,
                                             &AudioInputEngine::changeTimerCallback, this);
}

void AudioInputEngine::changeTimerCallback(pa_mainloop_api *api, pa_time_event *event,
                                           const timeval *, void *self)
{
    auto *engine = static_cast<AudioInputEngine *>(self);
    api->time_free(event);
    // Cleared before the signal, so that a change during its handlers can schedule a new report
    // and nobody frees the event twice.
    engine->m_changeTimer = nullptr;
    Q_EMIT engine->configurationChanged();
}

void AudioInputEngine::onConnectionLost()
{
    // Without a stream there is no recording to lose, so nothing is reported.
    if (!m_stream)
        return;
    stopStreamLocked();
    // What arrived before the break belongs to the recording.
    flushTapLocked();
    Q_EMIT serverLost();
}
