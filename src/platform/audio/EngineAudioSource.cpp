/*
 * Turns the engine's tap buffers into buffers in the caller's format and keeps a recording going
 * when the input devices change. A build goes in a fixed order: device, converter, tap, engine
 * start; from then on each tap buffer passes through deliver() to the handler. m_engineLock is
 * held over a whole build or teardown, m_stateLock only for short reads and writes, so the tap and
 * the engine's signals take m_stateLock alone and do not wait for a build. A configuration change
 * moves to a one-thread pool that rebuilds on the same engine, while a lost server ends the run
 * through the interruption handler.
 */
#include "platform/audio/EngineAudioSource.h"

#include "platform/audio/AudioFormatConverter.h"
#include "platform/audio/AudioInputDeviceProvider.h"
#include "support/Error.h"
#include "support/Logging.h"

#include "BuildConfig.h"

namespace {
Q_LOGGING_CATEGORY(lcAudio, "Vexlo.audio")

std::shared_ptr<const Error> engineError(const QString &description)
{
    return std::make_shared<TextError>(description);
}

QString soundServerUnreachable()
{
    return QStringLiteral("The sound server is not reachable.");
}

QString describe(const AudioSource::StartFailure &failure)
{
    if (const auto *audioError = std::get_if<AudioError>(&failure))
        return audioError->userText();
    return std::get<std::shared_ptr<const Error>>(failure)->userText();
}
} // namespace

EngineAudioSource::EngineAudioSource(std::function<QString()> inputDeviceUIDProvider,
                                     EngineFactory makeEngine)
    : m_makeEngine(std::move(makeEngine)),
      m_inputDeviceUIDProvider(std::move(inputDeviceUIDProvider))
{
    // An empty factory falls back to engines on the shared sound server.
    if (!m_makeEngine)
        m_makeEngine = [] { return std::make_shared<AudioInputEngine>(); };
    // One thread makes the rebuilds run one after another, in the order the changes were reported.
    m_configurationQueue.setMaxThreadCount(1);
    m_configurationQueue.setObjectName(QStringLiteral(VEXLO_APPLICATION_ID ".audio.configuration"));
    // The connection to the sound server is made on first use: start it now, so that it is
    // there by the first recording.
    SoundServer::shared();
}

EngineAudioSource::~EngineAudioSource()
{
    // stop() takes the engine away first, so a rebuild still queued finds a different m_engine and
    // returns. The wait comes after stop() has released m_engineLock, which such a rebuild needs,
    // and keeps the queued lambdas from outliving the members they use.
    stop();
    m_configurationQueue.waitForDone();
}

Status<AudioSource::StartFailure> EngineAudioSource::start(const AudioFormat &format,
                                                           BufferHandler onBuffer,
                                                           InterruptionHandler onInterrupted)
{
    QMutexLocker engineLocker(&m_engineLock);
    // A start during a recording replaces it. Unlike stop(), this does not flush, so the old
    // handler does not get the frames of a partly filled tap buffer.
    stopLocked();
    {
        // The handlers are in place before the tap exists, so the first buffer finds its receiver.
        // deliver() looks at the handler and not at m_running, which turns true only later.
        QMutexLocker stateLocker(&m_stateLock);
        m_targetFormat = format;
        m_onBuffer = std::move(onBuffer);
        m_onInterrupted = std::move(onInterrupted);
    }
    std::shared_ptr<AudioInputEngine> engine = m_makeEngine();
    m_engine = engine;
    // The connection lives as long as the engine, so a captured shared_ptr would make the engine
    // keep itself alive. The weak one also lets a queued rebuild notice that its engine is gone.
    std::weak_ptr<AudioInputEngine> weakEngine = engine;
    // Runs on the thread that reports the change, as a notification observer would.
    m_configurationObserver = QObject::connect(
            engine.get(), &AudioInputEngine::configurationChanged, engine.get(),
            [this, weakEngine] { configurationChanged(weakEngine); }, Qt::DirectConnection);
    m_serverObserver = QObject::connect(
            engine.get(), &AudioInputEngine::serverLost, engine.get(), [this] { serverLost(); },
            Qt::DirectConnection);
    m_rebuildingInputGraph = true;

    const Status<StartFailure> outcome = buildInputGraph(*engine, format);
    // A failed start leaves nothing behind: stopLocked() drops the engine, the observers and the
    // handlers again.
    if (outcome)
        setRunning(true);
    else
        stopLocked();
    m_rebuildingInputGraph = false;
    return outcome;
}

void EngineAudioSource::stop()
{
    QMutexLocker engineLocker(&m_engineLock);
    if (m_engine) {
        bool running = false;
        {
            // The lock must be free again before flushTap(), because the flush runs deliver(),
            // which takes this non-recursive lock itself. The flush in turn must precede
            // stopLocked(), which clears the handler that receives those last frames.
            QMutexLocker stateLocker(&m_stateLock);
            running = m_running;
        }
        // The tap hands out whole buffers only; the last part of one is the end of the dictation.
        if (running)
            m_engine->flushTap();
    }
    stopLocked();
}

// Needs m_engineLock. The state goes first, so a tap that fires during the teardown finds no
// handler and drops its buffer. The observers go before the engine stops, so its shutdown is not
// taken for a device change. A repeated call finds no engine and no observers left.
void EngineAudioSource::stopLocked()
{
    {
        QMutexLocker stateLocker(&m_stateLock);
        m_running = false;
        m_onBuffer = nullptr;
        m_onInterrupted = nullptr;
        m_targetFormat = AudioFormat();
    }
    for (QMetaObject::Connection *observer : {&m_configurationObserver, &m_serverObserver}) {
        if (*observer) {
            QObject::disconnect(*observer);
            *observer = {};
        }
    }
    if (m_engine) {
        m_engine->removeTap();
        m_engine->stop();
        m_engine->reset();
    }
    m_engine.reset();
}

void EngineAudioSource::setRunning(bool running)
{
    QMutexLocker stateLocker(&m_stateLock);
    m_running = running;
}

Status<AudioSource::StartFailure> EngineAudioSource::buildInputGraph(AudioInputEngine &engine,
                                                                     const AudioFormat &format)
{
    // The order matters beyond the tap itself: this step also sets m_deviceSelected, which
    // startEngine() reads to choose its error.
    Status<StartFailure> outcome = installInputTap(engine, format);
    if (outcome)
        outcome = startEngine(engine);
    return outcome;
}

Status<AudioSource::StartFailure> EngineAudioSource::installInputTap(AudioInputEngine &engine,
                                                                     const AudioFormat &format)
{
    // On a rebuild the old tap holds a converter for the previous device's format, so it must not
    // survive a failure further down.
    engine.removeTap();
    // Without the server no device can be found: say what is really missing.
    if (!engine.isServerReachable()) {
        Log::info(lcAudio,
                  QStringLiteral("input graph not built: the sound server is not reachable"));
        return Status<StartFailure>::failure(engineError(soundServerUnreachable()));
    }
    if (Status<StartFailure> applied = applyConfiguredInputDevice(engine); !applied)
        return applied;

    // Read only after the device is set, because the format is that device's own. An invalid one
    // leaves the converter null and ends in the same conversion error as a pair of formats that
    // cannot be converted.
    const AudioFormat hardware = engine.inputFormat();
    std::shared_ptr<AudioFormatConverter> converter;
    if (hardware.sampleRate > 0 && hardware.channelCount > 0)
        converter = AudioFormatConverter::create(hardware, format);
    if (!converter)
        return Status<StartFailure>::failure(AudioError::formatConversionFailed());

    // The tap shares ownership of the converter, so each build has its own and it lives as long as
    // its tap. The frame count is in the device's rate: 4096 frames at 48000 Hz make a delivery
    // about every 85 ms.
    engine.installTap(tapBufferFrames, [this, converter, format](const InputTapBuffer &tap) {
        deliver(tap, *converter, format);
    });
    Log::info(lcAudio,
              QStringLiteral("input graph ready: %1Hz %2ch")
                      .arg(QString::number(hardware.sampleRate, 'f', 1))
                      .arg(hardware.channelCount));
    return {};
}

Status<AudioSource::StartFailure> EngineAudioSource::applyConfiguredInputDevice(
        AudioInputEngine &engine)
{
    const QString uid = m_inputDeviceUIDProvider ? m_inputDeviceUIDProvider() : QString();
    // Set before the lookup and kept for startEngine(); a missing provider counts as an empty id.
    m_deviceSelected = !uid.isEmpty();
    if (uid.isEmpty())
        return {}; // the engine records from the system's default input
    const std::optional<SoundServerSource> device = AudioInputDeviceProvider::inputDevice(uid);
    if (!device) {
        Log::info(lcAudio, QStringLiteral("selected input device unavailable: ") + uid);
        return Status<StartFailure>::failure(AudioError::inputDeviceUnavailable());
    }
    engine.setInputDevice(*device);
    return {};
}

Status<AudioSource::StartFailure> EngineAudioSource::startEngine(AudioInputEngine &engine)
{
    const Status<AudioInputEngine::StartError> started = engine.start();
    if (started)
        return {};
    // The sound server takes the device when the stream opens: a configured device that does
    // not open is one that could not be applied.
    if (m_deviceSelected) {
        Log::info(lcAudio,
                  QStringLiteral("selected input device could not be applied: %1")
                          .arg(started.error().status));
        return Status<StartFailure>::failure(AudioError::inputDeviceUnavailable());
    }
    // With the default input the server's own description reaches the caller; for a selected
    // device its status code goes only to the log.
    return Status<StartFailure>::failure(engineError(started.error().description));
}

// Runs inside the tap. A buffer that yields nothing, through zero capacity, no storage or a failed
// conversion, is dropped without a report and the recording goes on.
void EngineAudioSource::deliver(const InputTapBuffer &tap, AudioFormatConverter &converter,
                                const AudioFormat &format)
{
    const quint32 capacity = converter.outputCapacity(tap.frameLength);
    if (capacity == 0)
        return;
    AudioBuffer output(format, capacity);
    if (!output.hasData() || !converter.convert(tap.interleaved, tap.frameLength, output))
        return;
    BufferHandler handler;
    {
        QMutexLocker stateLocker(&m_stateLock);
        // Copied under the lock and called outside it: a handler that comes back to this source
        // would otherwise block on m_stateLock, and the copy stays valid if stop() clears the
        // member meanwhile.
        handler = m_onBuffer;
    }
    if (handler)
        handler(output);
}

void EngineAudioSource::configurationChanged(const std::weak_ptr<AudioInputEngine> &engine)
{
    {
        QMutexLocker stateLocker(&m_stateLock);
        if (!m_running)
            return;
    }
    // The rebuild is only queued here, since it needs m_engineLock. Another thread may hold that
    // lock while it calls into the engine, and waiting for it on the sound server's thread could
    // block both.
    m_configurationQueue.start([this, engine] {
        if (std::shared_ptr<AudioInputEngine> strong = engine.lock())
            restartAfterConfigurationChangeIfNeeded(strong);
    });
}

void EngineAudioSource::serverLost()
{
    InterruptionHandler handler;
    {
        QMutexLocker stateLocker(&m_stateLock);
        if (!m_running)
            return; // a start or a rebuild under way reports the failure itself
        // Clearing the flag together with the check makes one run report its interruption once.
        // The engine stays until the owner stops or starts again, and stop() then skips the flush.
        m_running = false;
        handler = m_onInterrupted;
    }
    if (handler)
        handler(AudioError::soundServerLost());
}

void EngineAudioSource::restartAfterConfigurationChangeIfNeeded(
        const std::shared_ptr<AudioInputEngine> &engine)
{
    QMutexLocker engineLocker(&m_engineLock);
    // A different m_engine means that stop() or a new start() ran after the change was queued, so
    // the change concerns an engine no longer in use. The flag catches a nested call on this
    // thread, which the recursive lock lets through.
    if (m_engine != engine || m_rebuildingInputGraph)
        return;
    AudioFormat format;
    {
        QMutexLocker stateLocker(&m_stateLock);
        if (!m_running || !m_targetFormat.isValid())
            return;
        format = m_targetFormat;
        // While this is false, configurationChanged() returns early, so reports caused by the
        // rebuild itself do not queue another one.
        m_running = false;
    }
    m_rebuildingInputGraph = true;
    // Only the engine is taken down, not the state as in stopLocked(): the handlers and the target
    // format must outlast the rebuild.
    engine->removeTap();
    engine->stop();
    engine->reset();

    const Status<StartFailure> outcome = buildInputGraph(*engine, format);
    if (outcome) {
        setRunning(true);
        Log::info(lcAudio,
                  QStringLiteral("input graph rebuilt after CoreAudio configuration change"));
    } else {
        engine->removeTap();
        engine->stop();
        // serverLost() below also depends on this, as it returns without telling the owner while
        // the flag is false.
        setRunning(true); // a later change tries again
        Log::info(lcAudio,
                  QStringLiteral("engine restart after CoreAudio configuration change failed: ")
                          + describe(outcome.error()));
        // The server went away during the rebuild: no later change will come from it.
        if (!engine->isServerReachable())
            serverLost();
    }
    m_rebuildingInputGraph = false;
}
