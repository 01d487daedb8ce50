/*
 * Checks live audio capture from the command line: it starts and stops an audio source three times
 * and ends the process with a status. The entry point builds a temporary settings suite, a source
 * that reads its device from that suite, and an event loop, on which the coroutine then runs. In
 * the second run it also switches the device away and back to see whether capture recovers. A weak
 * pointer to the latest engine shows whether stopping released it.
 */
#include "app/selftest/AudioRuntimeSmoke.h"

#include "app/selftest/SmokeCommandLine.h"
#include "app/selftest/SmokeSettingsSuite.h"
#include "hotkey/MainThreadTask.h"
#include "models/AudioError.h"
#include "models/SpeechSettings.h"
#include "platform/audio/EngineAudioSource.h"

#include "BuildConfig.h"

#include <QCoreApplication>
#include <QMutex>
#include <QUuid>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString inputDeviceKey = QStringLiteral("input_device_uid");

void log(const QString &line)
{
    SmokeCommandLine::writeLine(line);
}

// Buffers delivered in one run; the handler counts on the audio thread.
class BufferCounter
{
public:
    // Locked because the audio thread writes the count while the coroutine reads it on the main
    // thread.
    void increment()
    {
        QMutexLocker locker(&m_lock);
        ++m_count;
    }
    qint64 count() const
    {
        QMutexLocker locker(&m_lock);
        return m_count;
    }

private:
    mutable QMutex m_lock;
    qint64 m_count = 0;
};

// Order matters: the source is declared last and so destroyed first, while the suite its device
// closure reads still exists.
struct AudioSmoke
{
    QString deviceUID;
    AudioFormat format;
    std::unique_ptr<SmokeSettingsSuite> suite;
    // The engine the source made last, to see whether stopping released it.
    std::weak_ptr<AudioInputEngine> engine;
    std::unique_ptr<EngineAudioSource> source;
};

// A start failure holds either an AudioError or a shared pointer to a general Error; both supply
// their own text.
QString describe(const AudioSource::StartFailure &failure)
{
    if (const auto *audioError = std::get_if<AudioError>(&failure))
        return audioError->userText();
    return std::get<std::shared_ptr<const Error>>(failure)->userText();
}

// Stops the source and removes the suite before exiting, since ending the process doesn't unwind
// the stack and no destructor would do it.
[[noreturn]] void fail(AudioSmoke &smoke, const QString &description)
{
    smoke.source->stop();
    smoke.suite->remove();
    log(QStringLiteral("SMOKE_AUDIO_ERROR=") + description);
    SmokeCommandLine::exitProcess(1);
}

QCoro::Task<> run(std::shared_ptr<AudioSmoke> smoke)
{
    // Has no end condition of its own: the process exits from inside, after the third run or on a
    // failure.
    for (int run = 1;; ++run) {
        // A fresh counter per run, shared with the handler, so buffers of an earlier run can't
        // make a later one pass.
        auto counter = std::make_shared<BufferCounter>();
        const Status<AudioSource::StartFailure> started = smoke->source->start(
                smoke->format, [counter](const AudioBuffer &) { counter->increment(); });
        if (!started)
            fail(*smoke, describe(started.error()));

        co_await QCoro::sleepFor(500ms);
        // A start that reports success but delivers nothing within half a second still counts as a
        // failure.
        if (counter->count() == 0)
            fail(*smoke, AudioError::noAudioData().userText());

        if (run == 2) {
            // The lock holds a strong reference, which must be gone before the expiry check below;
            // the scope of this if sees to that.
            if (const std::shared_ptr<AudioInputEngine> engine = smoke->engine.lock()) {
                // Points the setting at an unavailable device and announces a configuration
                // change, so that the engine has to cope with losing its input.
                smoke->suite->store().setValue(inputDeviceKey,
                                               AudioRuntimeSmoke::unavailableDeviceUID);
                engine->postConfigurationChange();
                co_await QCoro::sleepFor(250ms);
                // Sampled after the wait, just before the real device returns. With 40 buffers
                // here, at least 41 are needed half a second later.
                const qint64 before = counter->count();

                smoke->suite->store().setValue(inputDeviceKey, smoke->deviceUID);
                engine->postConfigurationChange();
                co_await QCoro::sleepFor(500ms);
                const qint64 after = counter->count();

                if (after <= before)
                    fail(*smoke, AudioError::noAudioData().userText());
                log(QStringLiteral("SMOKE_AUDIO_RECOVERY_OK"));
            }
        }

        smoke->source->stop();
        // The source should have held the last strong reference, so an engine still alive after
        // stop() means something else keeps it.
        if (!smoke->engine.expired()) {
            log(QStringLiteral("SMOKE_AUDIO_ERROR=engine retained after stop"));
            SmokeCommandLine::exitProcess(1);
        }
        log(QStringLiteral("SMOKE_AUDIO_RUN=%1 buffers=%2").arg(run).arg(counter->count()));

        if (run == 3) {
            smoke->suite->remove();
            log(QStringLiteral("SMOKE_AUDIO_OK"));
            SmokeCommandLine::exitProcess(0);
        }
    }
}

} // namespace

// Returns just when the option is absent; once the test is set up, the process ends here.
void AudioRuntimeSmoke::runIfRequested(const QStringList &arguments)
{
    const std::optional<QString> deviceUID =
            SmokeCommandLine::requiredValue(QStringLiteral("--smoke-audio"), arguments,
                                            QStringLiteral("SMOKE_AUDIO_ERROR=missing device UID"));
    if (!deviceUID)
        return;

    // Nothing of the application exists yet; the source needs an event loop on this thread.
    int argc = 1;
    // QCoreApplication keeps referring to argc and argv, so these locals are declared before it
    // and outlive it.
    QByteArray program = arguments.value(0).toLocal8Bit();
    char *argv[] = {program.data(), nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);

    auto smoke = std::make_shared<AudioSmoke>();
    smoke->deviceUID = *deviceUID;
    smoke->format = AudioFormat{16000.0, 1};
    // A suite per run, so that two runs at the same time never share the device setting.
    smoke->suite = std::make_unique<SmokeSettingsSuite>(
            QStringLiteral(VEXLO_APPLICATION_ID ".smoke-audio.")
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!smoke->suite->isUsable() || !smoke->format.isValid()) {
        log(QStringLiteral("SMOKE_AUDIO_ERROR=setup failed"));
        SmokeCommandLine::exitProcess(1);
    }
    // Stored before the source exists, so its first device lookup already finds the requested one.
    smoke->suite->store().setValue(inputDeviceKey, *deviceUID);

    SettingsStore *suiteStore = &smoke->suite->store();
    // Weak, because the smoke object owns the source and the source holds this closure; a strong
    // pointer would form a cycle that never frees either.
    std::weak_ptr<AudioSmoke> weakSmoke = smoke;
    // The first closure reads the setting anew whenever it is called, which lets the second run
    // change devices without a new source. The second makes an engine and notes it weakly, leaving
    // ownership to the caller.
    smoke->source = std::make_unique<EngineAudioSource>(
            [suiteStore] { return SpeechSettings(*suiteStore).inputDeviceUID(); },
            [weakSmoke] {
                auto engine = std::make_shared<AudioInputEngine>();
                if (const std::shared_ptr<AudioSmoke> owner = weakSmoke.lock())
                    owner->engine = engine;
                return engine;
            });

    // The coroutine's sleeps rely on timers, so it gets past its first wait once the event loop
    // below is running.
    MainThreadTask::start([smoke]() -> QCoro::Task<> { co_await run(smoke); });
    QCoreApplication::exec();
    // The task ends the process; an event loop that stops first is a failure of its own.
    SmokeCommandLine::exitProcess(1);
}
