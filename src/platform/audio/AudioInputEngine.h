#pragma once

#include "core/audio/AudioBuffer.h"
#include "support/Result.h"

#include <QAudioDevice>
#include <QList>
#include <QObject>
#include <QThread>

#include <functional>
#include <vector>

class QAudioSource;
class QIODevice;
class QTimer;

// One tap buffer: interleaved 32-bit float frames in the input device's format.
struct InputTapBuffer
{
    AudioFormat format;
    const float *interleaved = nullptr;
    quint32 frameLength = 0;
};

// The audio engine behind EngineAudioSource: one capture stream (QAudioSource) on an audio
// thread of its own, with a tap that hands the input in buffers of a fixed frame count.
//
// Qt 6.4 sends no device-change signal with PulseAudio, so the engine compares the list of input
// devices at an interval from its first start on and reports a difference, or a stream that the
// server ended, as configurationChanged(), emitted on the audio thread.
//
// Every operation may be called from any thread; each runs on the audio thread and returns when
// done there. The tap block runs on the audio thread.
class AudioInputEngine : public QObject
{
    Q_OBJECT
public:
    using TapBlock = std::function<void(const InputTapBuffer &)>;

    // Why the stream did not open: the sound system's error code and its description.
    struct StartError
    {
        int status = 0;
        QString description;
    };

    explicit AudioInputEngine(int deviceCheckIntervalMilliseconds = 1000);
    ~AudioInputEngine() override;

    // The device to capture from; the system's default input until one is set.
    void setInputDevice(const QAudioDevice &device);
    QAudioDevice inputDevice() const;
    // The device's own format (rate and channels); invalid when there is no device.
    AudioFormat inputFormat() const;

    void installTap(quint32 bufferFrames, TapBlock block);
    void removeTap();
    // Opens the stream on the input device in its own format.
    Status<StartError> start();
    void stop();
    // Drops the frames of a partly filled tap buffer.
    void reset();
    // Hands what the stream has captured so far, a partly filled tap buffer included, to the tap.
    void flushTap();
    bool isRunning() const;

    // Emits configurationChanged() on the calling thread, as a change of the devices would.
    void postConfigurationChange();

    QThread *audioThread() { return &m_thread; }

Q_SIGNALS:
    void configurationChanged();

private:
    void onAudioThread(const std::function<void()> &work) const;
    void readCaptured();
    void deliverTap(quint32 frames);
    void stopStream();
    void checkDevices();
    static QList<QByteArray> deviceSnapshot();

    mutable QThread m_thread;
    QObject *m_context = nullptr; // lives on the audio thread; everything below is used there
    int m_deviceCheckInterval = 1000;
    QAudioDevice m_device;
    bool m_deviceSet = false;
    TapBlock m_tap;
    quint32 m_tapFrames = 0;
    AudioFormat m_tapFormat;
    std::vector<float> m_tapSamples;
    qint64 m_tapBytes = 0; // bytes of m_tapSamples filled
    QAudioSource *m_stream = nullptr;
    QIODevice *m_streamDevice = nullptr;
    QTimer *m_deviceCheck = nullptr;
    QList<QByteArray> m_devices;
};
