#pragma once

#include "core/selection/read/AudioClipPlayer.h"
#include "platform/audio/Mpg123Decoder.h"
#include "platform/audio/SoundServer.h"

#include <QObject>

#include <atomic>

struct pa_stream;
struct pa_operation;

// Plays an MP3 clip on the sound server's default output: libmpg123 decodes it whole on a
// worker thread, a playback stream on the process's own server connection plays it, and the
// clip counts as heard once the server has drained the stream. A broken connection or a stream
// the server ends fails the playback instead of passing for its end. Main thread.
class PulseAudioClipPlayer : public QObject, public AudioClipPlayer
{
    Q_OBJECT
public:
    explicit PulseAudioClipPlayer(SoundServer &server = SoundServer::shared(),
                                  QObject *parent = nullptr);
    ~PulseAudioClipPlayer() override;

    QCoro::Task<> load(QByteArray encoded) override;
    bool play() override;
    bool isPlaying() const override;
    bool hasFailed() const override { return m_failed; }
    void stop() override;

    // The loaded clip's length.
    std::chrono::milliseconds duration() const { return m_clip.duration(); }

private:
    static void streamStateCallback(pa_stream *stream, void *self);
    static void writeCallback(pa_stream *stream, size_t bytes, void *self);
    static void drainCallback(pa_stream *stream, int success, void *self);

    void stopStreamLocked();

    SoundServer &m_server;
    Mpg123Decoder::Clip m_clip;
    // Used on the server's thread, or under its lock.
    pa_stream *m_stream = nullptr;
    qsizetype m_written = 0;
    bool m_draining = false;
    std::atomic_bool m_playing = false;
    std::atomic_bool m_failed = false;
};
