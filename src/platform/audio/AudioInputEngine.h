#pragma once

#include "core/audio/AudioBuffer.h"
#include "platform/audio/SoundServer.h"
#include "support/Result.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

struct pa_stream;
struct pa_time_event;
struct timeval;
struct pa_mainloop_api;

// One tap buffer: interleaved 32-bit float frames in the input device's format.
struct InputTapBuffer
{
    AudioFormat format;
    const float *interleaved = nullptr;
    quint32 frameLength = 0;
};

// The audio engine behind EngineAudioSource: one recording stream of the sound server, in the
// input source's own format, with a tap that hands the input on in buffers of a fixed frame
// count. The tap runs on the sound server's thread.
//
// A source that comes or goes, a change of the default source, or a stream that the server ended
// while the connection stays is reported as configurationChanged(); a connection that breaks
// while the stream runs as serverLost(), after the tap got what had arrived. Both are emitted on
// the sound server's thread.
//
// Every operation may be called from any thread and returns when it is done.
class AudioInputEngine : public QObject
{
    Q_OBJECT
public:
    using TapBlock = std::function<void(const InputTapBuffer &)>;

    // Why the stream did not open: the sound server's error code and its description.
    struct StartError
    {
        int status = 0;
        QString description;
    };

    explicit AudioInputEngine(SoundServer &server = SoundServer::shared());
    ~AudioInputEngine() override;

    // The source to record from; the server's default input until one is set.
    void setInputDevice(const SoundServerSource &device);
    std::optional<SoundServerSource> inputDevice() const;
    // The device's own format (rate and channels); invalid when there is no device.
    AudioFormat inputFormat() const;
    bool isServerReachable() const { return m_server.isConnected(); }

    void installTap(quint32 bufferFrames, TapBlock block);
    void removeTap();
    // Opens the stream on the input device in its own format.
    Status<StartError> start();
    void stop();
    // Drops the frames of a partly filled tap buffer.
    void reset();
    // Hands the frames of a partly filled tap buffer to the tap.
    void flushTap();
    bool isRunning() const;

    // Emits configurationChanged() on the calling thread, as a change of the devices would.
    void postConfigurationChange();

Q_SIGNALS:
    void configurationChanged();
    void serverLost();

private:
    static void streamStateCallback(pa_stream *stream, void *self);
    static void readCallback(pa_stream *stream, size_t bytes, void *self);
    static void changeTimerCallback(pa_mainloop_api *api, pa_time_event *event,
                                    const struct timeval *time, void *self);

    void append(const char *data, size_t bytes);
    void deliverTapLocked(quint32 frames);
    void flushTapLocked();
    void stopStreamLocked();
    void scheduleConfigurationChangeLocked();
    void onConnectionLost();

    SoundServer &m_server;
    // Everything below is used under the server's lock.
    std::optional<SoundServerSource> m_device;
    TapBlock m_tap;
    quint32 m_tapFrames = 0;
    AudioFormat m_tapFormat;
    std::vector<float> m_tapSamples;
    std::size_t m_tapFilled = 0; // bytes of m_tapSamples filled
    pa_stream *m_stream = nullptr;
    pa_time_event *m_changeTimer = nullptr;
};
