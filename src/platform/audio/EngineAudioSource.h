#pragma once

#include "core/audio/AudioSource.h"
#include "platform/audio/AudioInputEngine.h"

#include <QMetaObject>
#include <QMutex>
#include <QRecursiveMutex>
#include <QThreadPool>

#include <functional>
#include <memory>

class AudioFormatConverter;

// The microphone over the sound server: an AudioInputEngine per start, its tap converted to the
// owner's format (mono, 16 kHz) and handed to the owner on the audio thread.
//
// The input device is read from `inputDeviceUIDProvider` whenever the input graph is built, at
// each start and after each configuration change (a device came or went): then the graph is
// rebuilt on a serial queue and the same handler keeps receiving buffers. A device id that names
// no input device fails with AudioError::inputDeviceUnavailable; there is no fallback to the
// default input.
//
// When the connection to the sound server breaks while it runs, the source stops delivering and
// tells its owner through the interruption handler; nothing is rebuilt until the owner starts
// it again, and by then the server connection may be back.
class EngineAudioSource : public AudioSource
{
public:
    using EngineFactory = std::function<std::shared_ptr<AudioInputEngine>()>;

    static constexpr quint32 tapBufferFrames = 4096;

    explicit EngineAudioSource(std::function<QString()> inputDeviceUIDProvider,
                               EngineFactory makeEngine = {});
    ~EngineAudioSource() override;

    Status<StartFailure> start(const AudioFormat &format, BufferHandler onBuffer,
                               InterruptionHandler onInterrupted = {}) override;
    // Hands the audio captured up to now to the handler first, then stops.
    void stop() override;

private:
    void stopLocked();
    void setRunning(bool running);
    // Taps the configured device and starts the engine.
    Status<StartFailure> buildInputGraph(AudioInputEngine &engine, const AudioFormat &format);
    Status<StartFailure> installInputTap(AudioInputEngine &engine, const AudioFormat &format);
    Status<StartFailure> applyConfiguredInputDevice(AudioInputEngine &engine);
    Status<StartFailure> startEngine(AudioInputEngine &engine);
    void deliver(const InputTapBuffer &tap, AudioFormatConverter &converter,
                 const AudioFormat &format);
    void configurationChanged(const std::weak_ptr<AudioInputEngine> &engine);
    void serverLost();
    void restartAfterConfigurationChangeIfNeeded(const std::shared_ptr<AudioInputEngine> &engine);

    QMutex m_stateLock; // guards m_running, m_targetFormat, m_onBuffer, m_onInterrupted
    QRecursiveMutex m_engineLock; // guards m_engine, m_configurationObserver, m_rebuildingInputGraph
    std::shared_ptr<AudioInputEngine> m_engine;
    EngineFactory m_makeEngine;
    QThreadPool m_configurationQueue;
    bool m_rebuildingInputGraph = false;
    bool m_running = false;
    AudioFormat m_targetFormat;
    BufferHandler m_onBuffer;
    InterruptionHandler m_onInterrupted;
    QMetaObject::Connection m_configurationObserver;
    QMetaObject::Connection m_serverObserver;
    std::function<QString()> m_inputDeviceUIDProvider;
    bool m_deviceSelected = false; // the last graph was built for a configured device
};
