/*
 * Plays one decoded clip on a playback stream of the sound server. load() decodes on a worker
 * thread and stores the clip; play() opens the stream, whose write requests then pull the samples
 * until all are handed over, and a drain tells when the last one was heard. m_playing falls on a
 * finished drain, a stop or a failure, and m_failed marks the last case. The callbacks compare
 * their stream with m_stream, so one that was already replaced has no effect.
 */
#include "platform/audio/PulseAudioClipPlayer.h"

#include "core/selection/read/AudioDecodingError.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>

PulseAudioClipPlayer::PulseAudioClipPlayer(SoundServer &server, QObject *parent)
    : QObject(parent), m_server(server)
{
    connect(
            &m_server, &SoundServer::connectionLost, this,
            [this] {
                if (!m_stream)
                    return;
                stopStreamLocked();
                // The exchange marks a failure only if the clip was still playing; one already
                // heard to its end stays a success.
                if (m_playing.exchange(false))
                    m_failed = true;
            },
            Qt::DirectConnection);
}

PulseAudioClipPlayer::~PulseAudioClipPlayer()
{
    SoundServer::Lock lock(m_server);
    disconnect(&m_server, nullptr, this, nullptr);
    stopStreamLocked();
}

QCoro::Task<> PulseAudioClipPlayer::load(QByteArray encoded)
{
    // The process's first sound may come before its connection to the server is up.
    QFuture<Mpg123Decoder::Clip> decoding =
            QtConcurrent::run([server = &m_server, encoded = std::move(encoded)] {
                Mpg123Decoder::Clip clip = Mpg123Decoder::decode(encoded);
                // Waits two seconds at most, and on the worker thread, so the caller's thread
                // stays free. The outcome is not checked here, because play() returns false
                // without a context.
                server->waitForFirstAnswer(std::chrono::seconds(2));
                return clip;
            });
    Mpg123Decoder::Clip clip = co_await decoding;
    // Thrown before m_clip is touched, so a clip loaded earlier stays playable.
    if (!clip.isValid())
        throw AudioDecodingError(clip.error);
    m_clip = std::move(clip);
}

bool PulseAudioClipPlayer::play()
{
    SoundServer::Lock lock(m_server);
    // A second call starts the clip again from its beginning on a new stream.
    stopStreamLocked();
    m_failed = false;
    m_playing = false;
    pa_context *context = m_server.context();
    if (!context || m_clip.samples.isEmpty())
        return false;
    pa_sample_spec spec = {};
    spec.format = PA_SAMPLE_S16NE;
    spec.rate = quint32(m_clip.sampleRate);
    spec.channels = quint8(m_clip.channelCount);
    if (!pa_sample_spec_valid(&spec))
        return false;
    m_stream = pa_stream_new(context, "Vexlo read aloud", &spec, nullptr);
    if (!m_stream)
        return false;
    pa_stream_set_state_callback(m_stream, &PulseAudioClipPlayer::streamStateCallback, this);
    pa_stream_set_write_callback(m_stream, &PulseAudioClipPlayer::writeCallback, this);
    m_written = 0;
    m_draining = false;
    // The null device and buffer attributes leave the choice of output and the buffering to the
    // server.
    if (pa_stream_connect_playback(m_stream, nullptr, nullptr, pa_stream_flags_t(0), nullptr,
                                   nullptr)
        < 0) {
        stopStreamLocked();
        return false;
    }
    m_playing = true;
    return true;
}

bool PulseAudioClipPlayer::isPlaying() const
{
    return m_playing;
}

void PulseAudioClipPlayer::stop()
{
    SoundServer::Lock lock(m_server);
    stopStreamLocked();
    m_playing = false;
}

// Needs the server's lock. m_stream is cleared and the callbacks are removed before the
// disconnect, so the stream's own termination is not taken for a failure. m_playing and m_failed
// are left to the caller, who knows why the stream ends.
void PulseAudioClipPlayer::stopStreamLocked()
{
    pa_stream *stream = std::exchange(m_stream, nullptr);
    if (!stream)
        return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream); // fails harmlessly when the server already ended it
    pa_stream_unref(stream);
}

void PulseAudioClipPlayer::streamStateCallback(pa_stream *stream, void *self)
{
    auto *player = static_cast<PulseAudioClipPlayer *>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (stream != player->m_stream || (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED))
        return;
    // The server ended the stream before it was drained: the clip was not heard to its end.
    player->stopStreamLocked();
    // After a finished drain m_playing is already false, so a stream that ends later does not
    // count as failed.
    if (player->m_playing.exchange(false))
        player->m_failed = true;
}

void PulseAudioClipPlayer::writeCallback(pa_stream *stream, size_t bytes, void *self)
{
    auto *player = static_cast<PulseAudioClipPlayer *>(self);
    if (stream != player->m_stream || player->m_draining)
        return;
    const QByteArray &samples = player->m_clip.samples;
    const qsizetype remaining = samples.size() - player->m_written;
    // The server says how much it can take. For a clip of 10000 bytes and requests of 8192, the
    // first call writes 8192, the second the remaining 1808 and then starts the drain.
    const qsizetype taken = std::min(remaining, qsizetype(bytes));
    if (taken > 0) {
        // The server copies the data; the clip stays ours.
        if (pa_stream_write(stream, samples.constData() + player->m_written, size_t(taken), nullptr,
                            0, PA_SEEK_RELATIVE)
            < 0) {
            player->stopStreamLocked();
            player->m_playing = false;
            player->m_failed = true;
            return;
        }
        player->m_written += taken;
    }
    if (player->m_written < samples.size())
        return;
    // Set before the drain is requested, so a further write request cannot start a second one.
    player->m_draining = true;
    if (pa_operation *operation =
                pa_stream_drain(stream, &PulseAudioClipPlayer::drainCallback, player))
        pa_operation_unref(operation);
}

// Leaves the stream open after the clip has ended; the next play(), stop() or the destructor
// releases it.
void PulseAudioClipPlayer::drainCallback(pa_stream *stream, int success, void *self)
{
    auto *player = static_cast<PulseAudioClipPlayer *>(self);
    if (stream != player->m_stream)
        return;
    // A drain that fails was cut short by the stream's end, which the state callback reports.
    if (success)
        player->m_playing = false;
}
