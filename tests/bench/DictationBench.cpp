/*
 * Plays a user of the application, with real key presses and real-time sound, and times one
 * dictation stage by stage. start has to succeed first: it writes the settings, links the models
 * and sets up microphone, window and keyboard before it builds the application that select and
 * dictate use. The times in dictate come from the bench's own clock around the key presses, the
 * controller's state changes, the recognition clock shared with the timed engines, and the
 * window's record of its last text change. Waiting runs the event loop of the calling thread, so
 * the application keeps working meanwhile.
 */
#include "DictationBench.h"

#include "BenchAudio.h"
#include "TestMicrophone.h"
#include "TestWindow.h"
#include "XTestKeys.h"
#include "app/AppEnvironment.h"
#include "core/audio/AudioCaptureModule.h"
#include "core/dictation/RecordingController.h"
#include "core/stt/SpeechRuntime.h"
#include "models/STTProvider.h"
#include "platform/engines/WhisperCppParakeetPackage.h"
#include "support/AppSupport.h"
#include "support/SettingsStore.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QThread>

#include <chrono>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Runs the event loop, looking every half millisecond, until `done` or the time is up.
bool spinUntil(const std::function<bool()> &done, double timeoutSeconds)
{
    // The condition is asked before the time, so one that already holds succeeds even with a zero
    // or negative timeout. Fractions of a millisecond are cut off: 0.0125 seconds become 12 ms.
    const Clock::time_point deadline =
            Clock::now() + std::chrono::milliseconds(qint64(timeoutSeconds * 1000));
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(500);
    }
    return true;
}

QString linkInto(const QString &source, const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::link does not replace an existing file, so a link left by an earlier run has to go
    // first. A folder that could not be made shows up below as a failed link.
    QFile::remove(target);
    if (!QFileInfo(source).isFile() || !QFile::link(source, target))
        return QStringLiteral("cannot link %1 to %2").arg(source, target);
    return QString();
}

} // namespace

struct DictationBench::Microphone
{
    RealTimeMicrophone voice;
};

// Defined here and not in the header, because unique_ptr needs the complete types to delete what
// it holds.
DictationBench::DictationBench() = default;

DictationBench::~DictationBench()
{
    if (m_app)
        m_app->drainWriters(std::chrono::seconds(3));
    // Left to the member order, the microphone, the keys and the window would go before the
    // application. The reset lets it shut down while they still exist.
    m_app.reset();
    if (m_microphone)
        m_microphone->voice.stop();
}

QString DictationBench::start(const QString &modelsFolder, const QString &speechWav)
{
    // Written before the application is built from these settings. Hold mode fits dictate, which
    // keeps the shortcut down for the whole recording.
    SettingsStore &settings = SettingsStore::standard();
    settings.setValue(QStringLiteral("hotkey_mode"), QStringLiteral("hold"));
    settings.setValue(QStringLiteral("input_device_uid"), TestMicrophone::sourceName());
    settings.setValue(QStringLiteral("language"), QStringLiteral("de"));
    settings.setValue(QStringLiteral("stt_provider"), QStringLiteral("parakeet"));

    const QString models = AppSupport::fileURL(QStringLiteral("models"));
    // Both links are tried before the loop looks at the first result, so a missing first model
    // does not keep the second from being linked. The first failure is reported.
    for (const QString &failure :
         {linkInto(QDir(modelsFolder).filePath(WhisperCppParakeetPackage::convertedFileName()),
                   QDir(models).filePath(QStringLiteral("parakeet/")
                                         + WhisperCppParakeetPackage::convertedFileName())),
          linkInto(QDir(modelsFolder).filePath(QStringLiteral("ggml-base.bin")),
                   QDir(models).filePath(QStringLiteral("ggml-base.bin")))}) {
        if (!failure.isEmpty())
            return failure;
    }

    // What a failing start has created stays in its members until the destructor. m_app is then
    // still null, so select and dictate need an empty result from here.
    m_microphone = std::make_unique<Microphone>();
    if (!m_microphone->voice.start(speechWav))
        return QStringLiteral("the session's microphone cannot be fed");
    m_window = std::make_unique<TestWindow>();
    if (!m_window->start())
        return QStringLiteral("the test window did not start");
    m_keys = std::make_unique<XTestKeys>();
    if (!m_keys->isValid())
        return QStringLiteral("no XTest keyboard on the session's X server");

    AppEnvironment::Options options;
    options.engine.speechEngines = timedEngines(m_clock);
    m_app = std::make_unique<AppEnvironment>(settings, options);
    if (!spinUntil([this] { return m_app->isLaunchFinished(); }, 300))
        return QStringLiteral("the application's launch did not finish");
    return QString();
}

QString DictationBench::select(const QString &provider)
{
    SettingsStore::standard().setValue(QStringLiteral("stt_provider"), provider);
    const std::optional<STTProvider> selected = fromRawValue<STTProvider>(provider);
    if (!selected)
        return QStringLiteral("unknown recogniser ") + provider;
    SpeechRuntime &runtime = m_app->speechRuntime();
    // Runs an event loop until the coroutine ends. Its end is not taken as proof of a loaded
    // model: readiness is polled for up to ten minutes more.
    QCoro::waitFor(runtime.prepare(*selected));
    if (!spinUntil([&] { return runtime.selectedReadiness().isReady(); }, 600))
        return QStringLiteral("%1 did not get ready: %2")
                .arg(provider, runtime.selectedReadiness().label());
    return QString();
}

DictationBench::Dictation DictationBench::dictate(double seconds)
{
    Dictation dictation;
    RecordingController &controller = m_app->recordingController();
    AudioCaptureModule &capture = m_app->engine().audioCapture();
    if (!spinUntil([&] { return controller.state().kind() == RecordingState::Kind::idle; }, 30)) {
        dictation.error = QStringLiteral("the last dictation did not end");
        return dictation;
    }

    // Each is set the first time its state is seen and stays empty if the run never gets there.
    std::optional<Clock::time_point> recording, stopped, injecting;
    // The lambda writes to locals of this call, so nothing may return between here and the
    // disconnect.
    const QMetaObject::Connection watch =
            QObject::connect(&controller, &RecordingController::stateChanged, [&] {
                const RecordingState::Kind kind = controller.state().kind();
                if (kind == RecordingState::Kind::recording && !recording)
                    recording = Clock::now();
                if (kind == RecordingState::Kind::transcribing && !stopped)
                    stopped = Clock::now();
                if (kind == RecordingState::Kind::injecting && !injecting)
                    injecting = Clock::now();
            });
    // The window may hold text from earlier dictations, so arrival means a difference from this.
    // Clearing the clock keeps an earlier run's end time from passing for this one's.
    const QString before = m_window->text();
    *m_clock = RecognitionClock();

    const Clock::time_point keyDown = Clock::now();
    m_keys->pressShortcut();
    // The count is the last recording's until this one has started.
    const bool captured = spinUntil([&] { return recording && capture.frameCount() > 0; }, 10);
    const Clock::time_point firstBuffer = Clock::now();
    const qint64 firstFrames = capture.frameCount();
    // A pure wait for the rest of the hold, counted from the key press: with 3 seconds asked for
    // and 0.2 spent on the first buffer, 2.8 remain. A negative rest returns at once.
    spinUntil([] { return false; }, seconds - secondsBetween(keyDown, Clock::now()));
    const Clock::time_point keyUp = Clock::now();
    m_keys->releaseShortcut();

    const bool arrived = spinUntil([&] { return m_window->text() != before; }, 120 + 4 * seconds);
    // The moment the field took the text, as the window saw it: its own handling of the change
    // afterwards is not part of the wait.
    Clock::time_point text = m_window->state().textChangedAt;
    // A change stamped before key-up is not this dictation's text, so the time of noticing stands
    // in.
    if (text < keyUp)
        text = Clock::now();
    spinUntil([&] { return controller.state().kind() != RecordingState::Kind::injecting; }, 30);
    QObject::disconnect(watch);

    dictation.transcript = controller.lastTranscript();
    // The differences below dereference stopped and injecting and need a finished recognition, so
    // they are reached only when all of these are there. The transcript is filled in even on
    // failure.
    if (!captured)
        dictation.error = QStringLiteral("no sound reached the capture");
    else if (!arrived || !stopped || !injecting || m_clock->ended == Clock::time_point())
        dictation.error = controller.hasErrorMessage() ? controller.errorMessage()
                                                       : QStringLiteral("no text arrived");
    if (!dictation.error.isEmpty())
        return dictation;

    dictation.keyDownToFirstBuffer = secondsBetween(keyDown, firstBuffer);
    // The frames counted so far tell how long ago the first was captured: 1600 frames at 16000 a
    // second, seen 0.25 seconds after key-down, put it at 0.15.
    dictation.firstSampleAfterKeyDown = dictation.keyDownToFirstBuffer
            - firstFrames / AudioCaptureModule::whisperFormat().sampleRate;
    dictation.keyUpToText = secondsBetween(keyUp, text);
    // Each part starts where the one before ended, so the five add up to keyUpToText.
    dictation.shortcutToStop = secondsBetween(keyUp, *stopped);
    dictation.captureStop = secondsBetween(*stopped, m_clock->started);
    dictation.recognition = secondsBetween(m_clock->started, m_clock->ended);
    dictation.textSteps = secondsBetween(m_clock->ended, *injecting);
    dictation.insertion = secondsBetween(*injecting, text);
    return dictation;
}
