// Recording through the real sound server: the test session's FIFO microphone (a PulseAudio pipe
// source at 16 kHz mono) and null sources that tests add and remove while a recording runs.

#include "LogCapture.h"
#include "LoopbackHttpServer.h"
#include "TestMicrophone.h"
#include "core/audio/AudioCaptureModule.h"
#include "core/audio/RMSVoiceActivityDetector.h"
#include "core/audio/SileroVoiceActivityDetector.h"
#include "models/SpeechSettings.h"
#include "platform/audio/AudioInputDeviceProvider.h"
#include "platform/audio/EngineAudioSource.h"
#include "platform/audio/SndfileAudioFileWriter.h"
#include "platform/engines/WhisperSileroVadPackage.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Checks recording end to end: a test picks an input device through the settings store, starts a
// capture, feeds or waits for audio, stops, and then inspects the resulting file with soxi and
// sox, the captured log lines and the frame count. Sources loaded and unloaded through pactl stand
// for devices that come and go, and the last tests use the audio source and the device list
// directly, without the capture module. The device id is read when the input graph is built, so it
// has to be set before a recording starts. Every test gets freshly built objects, but the settings
// file and the recordings folder are shared.
QString run(const QString &program, const QStringList &arguments)
{
    // Failure shows only as missing text: exit code and standard error are not looked at, so a
    // program that cannot start yields an empty string. Callers have to treat empty output as
    // failure. The wait blocks for up to 30 seconds without running the test's event loop.
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Each option asks for one property of the file, and the answer comes back as text. Numeric
// callers convert it themselves, and empty output then becomes 0.
QString soxi(const QString &option, const QString &file)
{
    return run(QStringLiteral("soxi"), {option, file});
}

// The mask removes the file type bits and keeps the permission bits with setuid, setgid and
// sticky: a regular file with st_mode 0100600 gives 0600. A failed stat gives -1, which no masked
// mode can equal.
int modeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777)
                                                                     : -1;
}

// A null source (silence at the given format, in real time) that lives as long as the object.
class NullSource
{
public:
    // The constructor reports failure through isLoaded(), not by throwing, so a test checks that
    // before it selects the source.
    NullSource(const QString &name, const QString &description, int rate = 44100, int channels = 2)
    {
        // pactl prints the index of the loaded module, which is what unload-module needs later.
        // The quotes keep a description with a blank, such as "Added Device", together as one
        // module argument.
        m_module = run(QStringLiteral("pactl"),
                       {QStringLiteral("load-module"), QStringLiteral("module-null-source"),
                        QStringLiteral("source_name=") + name, QStringLiteral("rate=%1").arg(rate),
                        QStringLiteral("channels=%1").arg(channels),
                        QStringLiteral("description='%1'").arg(description)});
        // Qt learns of the new source a moment later.
        m_listed = !m_module.isEmpty()
                && QTest::qWaitFor(
                        [&] { return AudioInputDeviceProvider::inputDevice(name).has_value(); },
                        5000);
    }
    ~NullSource() { unload(); }
    // True only if pactl printed an index and the provider listed the source within 5 seconds. The
    // wait runs the event loop, so device notifications can be delivered meanwhile.
    bool isLoaded() const { return m_listed; }
    void unload()
    {
        // An empty index means nothing was loaded or it is already unloaded. That lets a test
        // unload early and the destructor call this again without a second pactl run.
        if (!m_module.isEmpty())
            run(QStringLiteral("pactl"), {QStringLiteral("unload-module"), m_module});
        m_module.clear();
    }

private:
    QString m_module;
    bool m_listed = false;
};

} // namespace

// Qt Test calls init() before and cleanup() after each test slot, and for a test with a _data
// function once per row. Each row therefore starts with a new module and no recordings left from
// the row before.
class TestAudioCapture : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so values written by one test are still in the file for
    // the next. That is why init() sets the input device again.
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<SpeechSettings> m_speechSettings;
    // Empty means permission granted. The module's permission check looks at this member on each
    // call, so a test can change the answer after the module is built.
    std::function<bool()> m_authorized;
    std::unique_ptr<EngineAudioSource> m_source;
    std::unique_ptr<RMSVoiceActivityDetector> m_rms;
    std::unique_ptr<SileroVoiceActivityDetector> m_silero;
    // Declared last and so destroyed first, before the source and the detectors it was built with.
    std::unique_ptr<AudioCaptureModule> m_capture;

    // Takes effect when the input graph is next built, so call it before start().
    void setInputDevice(const QString &uid)
    {
        m_store->setValue(QStringLiteral("input_device_uid"), uid);
    }
    QDir folder() const { return QDir(PrivateTemporaryFolder::standardPath()); }
    // Returns bare file names, not paths, which is why tests compare them with
    // QFileInfo::fileName().
    QStringList recordings() const
    {
        return folder().entryList({QStringLiteral("vexlo-recording-*")}, QDir::Files);
    }
    // Runs one whole recording and returns the file's path. A failed start, too few frames in time
    // and a failed stop all return an empty string, so callers need a single check.
    QString recordFor(double toneSeconds)
    {
        const Status<AudioCaptureModule::StartFailure> started = m_capture->start();
        if (!started)
            return QString();
        TestMicrophone::feedTone(toneSeconds);
        // The source reads the pipe in real time; wait until it is drained.
        const qint64 expected = qint64(toneSeconds * 16000) - 4096;
        // For 2.0 s this waits for 32000 - 4096 = 27904 frames, at most 7 seconds; for 0.3 s it
        // waits for 704. The 4096 frames left out, 256 ms at 16 kHz, may still be on their way
        // when the wait ends.
        if (!QTest::qWaitFor([&] { return m_capture->frameCount() >= expected; },
                             int(toneSeconds * 1000) + 5000))
            return QString();
        // Lets that tail arrive before stop(). Without it a file could be up to 256 ms short, more
        // than the 0.2 s the duration check allows.
        QTest::qWait(800);
        const Result<QString, AudioError> stopped = m_capture->stop();
        return stopped ? stopped.value() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!TestMicrophone::isAvailable())
            QSKIP("needs the microphone of scripts/test-session");
    }

    void init()
    {
        // A new store on the same file, with the settings object built on top of it.
        m_store = std::make_unique<SettingsStore>(
                m_settingsFolder.filePath(QStringLiteral("Vexlo.json")));
        m_speechSettings = std::make_unique<SpeechSettings>(*m_store);
        setInputDevice(TestMicrophone::sourceName());
        m_authorized = nullptr;
        // As the application wires it: the setting is read each time the input graph is built.
        m_source = std::make_unique<EngineAudioSource>(
                [this] { return m_speechSettings->inputDeviceUID(); });
        m_rms = std::make_unique<RMSVoiceActivityDetector>();
        m_silero = std::make_unique<SileroVoiceActivityDetector>(
                std::make_shared<WhisperSileroVadPackage>());
        // cleanup() has already destroyed the previous module, so no module is using the source
        // and detectors replaced above.
        m_capture = std::make_unique<AudioCaptureModule>(
                *m_source, [this] { return !m_authorized || m_authorized(); }, *m_rms, *m_silero,
                &SndfileAudioFileWriter::create);
    }

    void cleanup()
    {
        // The module goes before the source it records from, and the files go last, when nothing
        // is recording any more. Removing them also clears what a failed test left, so the file
        // counts in later tests start at zero.
        m_capture.reset();
        m_source.reset();
        for (const QString &name : recordings())
            folder().remove(name);
    }

    void toneBecomesAFloatWaveFile_data()
    {
        // All rows go through the same format and tone checks, so the system default has to be the
        // FIFO microphone as well.
        QTest::addColumn<QString>("uid");
        QTest::newRow("configured device") << TestMicrophone::sourceName();
        QTest::newRow("blanks around the id")
                << QStringLiteral("  %1 \n").arg(TestMicrophone::sourceName());
        QTest::newRow("system default") << QString();
    }

    void toneBecomesAFloatWaveFile()
    {
        QFETCH(QString, uid);
        setInputDevice(uid);
        // Has to exist before the recording starts, because the lines checked below are written
        // while it runs.
        LogCapture log;
        const QString file = recordFor(2.0);
        QVERIFY(!file.isEmpty());

        QCOMPARE(QFileInfo(file).absolutePath(), PrivateTemporaryFolder::standardPath());
        // The name carries an upper-case UUID in groups of 8, 4, 4, 4 and 12 hex digits;
        // lower-case digits would fail.
        QVERIFY2(QRegularExpression(QStringLiteral("^vexlo-recording-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-"
                                                   "F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.wav$"))
                         .match(QFileInfo(file).fileName())
                         .hasMatch(),
                 qPrintable(file));
        // The options ask in turn for file type, encoding, bits per sample, channels, sample rate,
        // sample count and, further down, duration in seconds.
        QCOMPARE(soxi(QStringLiteral("-t"), file), QStringLiteral("wav"));
        QCOMPARE(soxi(QStringLiteral("-e"), file), QStringLiteral("Floating Point PCM"));
        QCOMPARE(soxi(QStringLiteral("-b"), file), QStringLiteral("32"));
        QCOMPARE(soxi(QStringLiteral("-c"), file), QStringLiteral("1"));
        QCOMPARE(soxi(QStringLiteral("-r"), file), QStringLiteral("16000"));
        // The module's count stays readable after stop() and has to match the file exactly, so no
        // counted frame may be missing from it.
        QCOMPARE(soxi(QStringLiteral("-s"), file).toLongLong(), m_capture->frameCount());
        const double seconds = soxi(QStringLiteral("-D"), file).toDouble();
        // Accepts 1.8 to 2.2 s, which is 28800 to 35200 frames at 16 kHz.
        QVERIFY2(std::abs(seconds - 2.0) <= 0.2, qPrintable(QString::number(seconds)));

        QProcess stat;
        // sox writes the stat report to standard error, so run(), which returns standard output,
        // cannot be used here.
        stat.start(QStringLiteral("sox"), {file, QStringLiteral("-n"), QStringLiteral("stat")});
        QVERIFY(stat.waitForFinished(30000));
        const QRegularExpressionMatch frequency =
                QRegularExpression(QStringLiteral("Rough\\s+frequency:\\s+(\\d+)"))
                        .match(QString::fromUtf8(stat.readAllStandardError()));
        QVERIFY(frequency.hasMatch());
        // The reported frequency is a rough estimate, hence the band from 430 to 450 Hz around the
        // 440 Hz tone.
        QVERIFY2(std::abs(frequency.captured(1).toInt() - 440) <= 10,
                 qPrintable(frequency.captured(0)));

        QVERIFY(log.contains(QStringLiteral("[Vexlo.audio] input graph ready: 16000.0Hz 1ch")));
        const QStringList warmups = log.linesStartingWith(QStringLiteral("[Vexlo.audio] warmup: "));
        // One recording logs one warmup line. A failed comparison leaves the function, so
        // warmups[0] below is not reached with an empty list.
        QCOMPARE(warmups.size(), 1);
        QVERIFY2(QRegularExpression(
                         QStringLiteral(
                                 "^\\[Vexlo\\.audio\\] warmup: \\d+ ms bis zum ersten Sample$"))
                         .match(warmups[0])
                         .hasMatch(),
                 qPrintable(warmups[0]));
        QVERIFY(m_capture->warmupMilliseconds().has_value());
    }

    void recordingsGetPrivateFilesOfTheirOwn()
    {
        // Both recordings come from the same module: the second start must neither reuse nor
        // remove the file the first stop() returned.
        const QString first = recordFor(0.5);
        const QString second = recordFor(0.5);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QVERIFY(first != second);
        QCOMPARE(recordings().size(), 2);
        // Owner access only: read and write for the files, plus search permission for the folder.
        QCOMPARE(modeOf(first), 0600);
        QCOMPARE(modeOf(second), 0600);
        QCOMPARE(modeOf(PrivateTemporaryFolder::standardPath()), 0700);
    }

    void stopBeforeTheFirstBufferLeavesNoFile()
    {
        // start() creates the file at once, before any sound arrives. As nothing is fed, stop()
        // has no frames to deliver, reports noAudioData and has to remove that file again.
        QVERIFY(m_capture->start());
        QCOMPARE(recordings().size(), 1);
        const Result<QString, AudioError> stopped = m_capture->stop();
        QVERIFY(!stopped);
        QVERIFY(stopped.error() == AudioError::noAudioData());
        QVERIFY(recordings().isEmpty());
    }

    void startFailures_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("permissionWithdrawn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown device") << QStringLiteral("no-such-device") << false
                                        << QStringLiteral("inputDeviceUnavailable");
        // The sink exists on the sound server but is no input device, so it has to fail like an
        // unknown name.
        QTest::newRow("output device") << qEnvironmentVariable("VEXLO_TEST_SINK") << false
                                       << QStringLiteral("inputDeviceUnavailable");
        // The device is missing here too, but the lost permission is the error that must be
        // reported.
        QTest::newRow("permission withdrawn meanwhile")
                << QStringLiteral("no-such-device") << true
                << QStringLiteral("microphonePermissionDenied");
    }

    void startFailures()
    {
        QFETCH(QString, uid);
        QFETCH(bool, permissionWithdrawn);
        QFETCH(QString, expected);
        setInputDevice(uid);
        int checks = 0;
        // With permissionWithdrawn set, the first check raises the counter to 1 and passes, and
        // every later one fails. The start thus gets past its first check, fails on the device and
        // finds the permission gone when it asks again. In the other rows the condition
        // short-circuits and permission stays granted.
        m_authorized = [&] { return !permissionWithdrawn || ++checks == 1; };
        LogCapture log;
        const Status<AudioCaptureModule::StartFailure> started = m_capture->start();
        QVERIFY(!started);
        // The error is a variant, so a generic visitor reads the text from whichever type it
        // holds.
        const QString developerText = std::visit(
                [](const auto &error) { return error.developerText(); }, started.error());
        QCOMPARE(developerText, expected);
        QVERIFY(log.contains(QStringLiteral("[Vexlo.audio] selected input device unavailable: ")
                             + uid));
        QVERIFY(recordings().isEmpty());

        setInputDevice(TestMicrophone::sourceName());
        // Drops the function that refers to this test's local variables and grants permission
        // again for the recording below.
        m_authorized = nullptr;
        QVERIFY(!recordFor(0.3)
                         .isEmpty()); // the failure left nothing behind that blocks the next start
    }

    void deviceChangesRebuildTheGraphIntoTheSameFile()
    {
        // The pipe microphone gives what is written as fast as it comes; a null source gives a
        // steady stream in real time, as a real microphone does.
        NullSource microphone(QStringLiteral("vexlo_steady"), QStringLiteral("Steady"));
        QVERIFY(microphone.isLoaded());
        setInputDevice(QStringLiteral("vexlo_steady"));
        LogCapture log;
        const QString rebuilt = QStringLiteral(
                "[Vexlo.audio] input graph rebuilt after CoreAudio configuration change");
        QVERIFY(m_capture->start());
        // More than one second of converted audio, so the first graph is known to deliver before
        // the devices change.
        QTRY_VERIFY_WITH_TIMEOUT(m_capture->frameCount() > 16000, 5000);

        // The recording does not use this device; its mere appearance has to cause one rebuild.
        NullSource added(QStringLiteral("vexlo_added_device"), QStringLiteral("Added Device"));
        QVERIFY(added.isLoaded());
        QTRY_COMPARE_WITH_TIMEOUT(log.count(rebuilt), 1, 5000);
        qint64 frames = m_capture->frameCount();

        // Half a second of further audio at 16 kHz. Comparing with the count taken after the
        // rebuild shows that frames flow again and that counting goes on instead of restarting.
        QTRY_VERIFY_WITH_TIMEOUT(m_capture->frameCount() > frames + 8000, 5000);

        added.unload();
        // The log count is cumulative: one rebuild for the added device and one for its removal.
        QTRY_COMPARE_WITH_TIMEOUT(log.count(rebuilt), 2, 5000);
        frames = m_capture->frameCount();
        QTRY_VERIFY_WITH_TIMEOUT(m_capture->frameCount() > frames + 8000, 5000);

        const Result<QString, AudioError> stopped = m_capture->stop();
        QVERIFY(stopped);
        // Exactly one file exists although the graph was built three times, and its length equals
        // the frames counted across all of them.
        QCOMPARE(recordings(), QStringList{QFileInfo(stopped.value()).fileName()});
        QCOMPARE(soxi(QStringLiteral("-s"), stopped.value()).toLongLong(), m_capture->frameCount());
        QVERIFY(log.linesStartingWith(QStringLiteral("[Vexlo.audio] engine restart")).isEmpty());
    }

    void removedDeviceRecoversWhenItReturns()
    {
        // Held by pointer so that the test can remove the source in mid-recording and load another
        // under the same name, which the stored device id then matches again.
        auto device = std::make_unique<NullSource>(QStringLiteral("vexlo_headset"),
                                                   QStringLiteral("Headset"), 48000, 2);
        QVERIFY(device->isLoaded());
        setInputDevice(QStringLiteral("vexlo_headset"));
        LogCapture log;
        QVERIFY(m_capture->start());
        QVERIFY(log.contains(QStringLiteral("[Vexlo.audio] input graph ready: 48000.0Hz 2ch")));
        // 4096 frames at 48 kHz become 4096 / 3, rounded down to 1365, at 16 kHz. Four such
        // buffers are 5460 frames, about a third of a second.
        QTRY_VERIFY_WITH_TIMEOUT(m_capture->frameCount() >= 4 * 1365, 5000);

        device.reset();
        QTRY_COMPARE_WITH_TIMEOUT(
                log.count(QStringLiteral("[Vexlo.audio] engine restart after CoreAudio "
                                         "configuration change failed: ")
                          + AudioError::inputDeviceUnavailable().userText()),
                1, 5000);
        // Losing the device stalls the recording without ending it: the count must stand still for
        // 1.5 seconds.
        const qint64 frames = m_capture->frameCount();
        QTest::qWait(1500);
        QCOMPARE(m_capture->frameCount(), frames);

        // No call to the module follows; the return of the device alone has to bring the recording
        // back.
        device = std::make_unique<NullSource>(QStringLiteral("vexlo_headset"),
                                              QStringLiteral("Headset"), 48000, 2);
        QVERIFY(device->isLoaded());
        QTRY_VERIFY_WITH_TIMEOUT(
                log.contains(QStringLiteral(
                        "[Vexlo.audio] input graph rebuilt after CoreAudio configuration change")),
                5000);
        // Measured from the stalled count, so the frames have to come from the rebuilt graph.
        QTRY_VERIFY_WITH_TIMEOUT(m_capture->frameCount() > frames + 4 * 1365, 5000);
        QVERIFY(m_capture->stop());
    }

    void detectorIsChosenAtTheStartOfEachRecording()
    {
        // The Silero model arrives while the first recording runs: that recording keeps the level
        // detector to its end, the next one uses Silero.
        QFile model(QStringLiteral(VEXLO_SHARED_MODELS_DIR "/silero-v6.2.0-ggml.bin"));
        QVERIFY(model.open(QIODevice::ReadOnly));
        LoopbackHttpServer hub;
        QVERIFY(hub.start());
        LoopbackHttpServer::Response slow;
        slow.body = model.readAll();
        // Holds the model back for 1.5 seconds so that the first recording can start before Silero
        // is available.
        slow.delayMs = 1500;
        hub.enqueue(slow);
        QTemporaryDir models;
        // The empty folder and the loopback URL make the package fetch the model from the local
        // server.
        m_silero = std::make_unique<SileroVoiceActivityDetector>(
                std::make_shared<WhisperSileroVadPackage>(models.path(),
                                                          hub.url(QStringLiteral("/"))));
        // The previous module was built with the detector just replaced, so a new one is needed.
        // It gets no permission function, and the starts below are expected to succeed without
        // one.
        m_capture = std::make_unique<AudioCaptureModule>(*m_source, nullptr, *m_rms, *m_silero,
                                                         &SndfileAudioFileWriter::create);
        NullSource microphone(QStringLiteral("vexlo_quiet"), QStringLiteral("Quiet"));
        QVERIFY(microphone.isLoaded());
        setInputDevice(QStringLiteral("vexlo_quiet"));

        int quietReports = 0;
        // Only the level detector counts its reports; Silero's callback does nothing. The counter
        // therefore tells which detector is at work.
        m_rms->configure(0.01f, 0.3, false, [&] { ++quietReports; });
        m_silero->configure(0.01f, 0.3, true, [] {});
        // Confirms the starting condition: had the model already arrived, the first recording
        // would not show the switch being put off.
        QVERIFY(!m_silero->isAvailable());
        QVERIFY(m_capture->start());
        QTRY_VERIFY_WITH_TIMEOUT(m_silero->isAvailable(), 10000);
        const int reportsWhenReady = quietReports;
        // Asks for at least two more reports. One might already have been under way when the model
        // became available; the second shows that the level detector is still in use.
        QTRY_VERIFY_WITH_TIMEOUT(quietReports > reportsWhenReady + 1, 5000);
        QVERIFY(m_capture->stop());
        QTest::qWait(100); // reports of the last buffers still on their way to the main thread

        const int reportsBefore = quietReports;
        QVERIFY(m_capture->start());
        QTest::qWait(1500); // silence that the level detector would report several times
        QVERIFY(m_capture->stop());
        // An unchanged count means that the level detector took no part in the second recording.
        QCOMPARE(quietReports, reportsBefore);
    }

    void stereoTapBuffersBecomeMonoBuffers()
    {
        // 48 kHz stereo: each 4096-frame tap buffer becomes 16 kHz mono with room for 1365 frames.
        NullSource device(QStringLiteral("vexlo_headset"), QStringLiteral("Headset"), 48000, 2);
        QVERIFY(device.isLoaded());
        EngineAudioSource source([] { return QStringLiteral("vexlo_headset"); });
        // Guards the list, which the audio callback fills while the test thread reads it.
        QMutex lock;
        QList<QPair<quint32, quint32>> buffers; // capacity, length
        QVERIFY(source.start(AudioCaptureModule::whisperFormat(), [&](const AudioBuffer &buffer) {
            QMutexLocker locker(&lock);
            // Buffers in any other format are not collected, so a wrong conversion would make the
            // wait for eight buffers time out.
            if (buffer.format() == AudioCaptureModule::whisperFormat())
                buffers << qMakePair(buffer.frameCapacity(), buffer.frameLength());
        }));
        auto received = [&] {
            QMutexLocker locker(&lock);
            return buffers.size();
        };
        QTRY_VERIFY_WITH_TIMEOUT(received() >= 8, 5000);
        QList<QPair<quint32, quint32>> whole; // not the part of a tap buffer that stop() hands on
        {
            // Copied before stop(), because the final partial buffer would distort the length
            // check.
            QMutexLocker locker(&lock);
            whole = buffers.mid(0, 8);
        }
        source.stop();
        // The frames arrive as one stream; only the resampler's delay (under 50 ms) is held back.
        qint64 frames = 0;
        for (const auto &[capacity, length] : std::as_const(whole)) {
            QCOMPARE(capacity, 1365u);
            QVERIFY(length <= capacity);
            frames += length;
        }
        // Eight buffers give 8 * 4096 / 3 = 10922 frames in whole numbers; less 800 frames, which
        // is 50 ms at 16 kHz, more than 10122 must have arrived.
        QVERIFY2(frames > whole.size() * 4096 / 3 - 800, qPrintable(QString::number(frames)));
    }

    void stoppedSourceReleasesItsEngine()
    {
        // Observes the engine without keeping it alive, so expired() shows whether the source has
        // let go of it.
        std::weak_ptr<AudioInputEngine> made;
        EngineAudioSource source([] { return TestMicrophone::sourceName(); },
                                 [&made] {
                                     // The factory hands the engine to the source and leaves the
                                     // test just a weak reference.
                                     auto engine = std::make_shared<AudioInputEngine>();
                                     made = engine;
                                     return engine;
                                 });
        LogCapture log;
        // Atomic because the audio callback increments it while the test thread polls it.
        std::atomic<int> buffers = 0;
        QVERIFY(source.start(AudioCaptureModule::whisperFormat(),
                             [&](const AudioBuffer &) { ++buffers; }));
        QVERIFY(TestMicrophone::feedTone(1.0));
        QTRY_VERIFY_WITH_TIMEOUT(buffers > 0, 5000);

        // A change the engine reports itself rebuilds the graph, as one of the devices would.
        std::shared_ptr<AudioInputEngine> engine = made.lock();
        QVERIFY(engine);
        engine->postConfigurationChange();
        QTRY_COMPARE(
                log.count(QStringLiteral(
                        "[Vexlo.audio] input graph rebuilt after CoreAudio configuration change")),
                1);
        // The test's own share has to go first, or the engine would outlive stop() and the check
        // below would fail.
        engine.reset();

        source.stop();
        // Checked right after stop() with no event loop in between, so the release may not be
        // deferred.
        QVERIFY(made.expired());
        source.stop(); // nothing runs: harmless
    }

    void devicesForThePickers()
    {
        const AudioInputDevice microphone{
                TestMicrophone::sourceName(),
                QStringLiteral("Unix FIFO source %1").arg(TestMicrophone::fifoPath())};
        // Sinks and their monitors are not input devices.
        QCOMPARE(AudioInputDeviceProvider::availableInputDevices(),
                 QList<AudioInputDevice>{microphone});
        // Blanks around an id are ignored, as in the recording test, while an id of blanks alone
        // finds no device.
        QVERIFY(AudioInputDeviceProvider::inputDevice(
                QStringLiteral(" %1\n").arg(TestMicrophone::sourceName())));
        QVERIFY(!AudioInputDeviceProvider::inputDevice(qEnvironmentVariable("VEXLO_TEST_SINK")));
        QVERIFY(!AudioInputDeviceProvider::inputDevice(QStringLiteral("  ")));

        // Loaded in the opposite of the expected order, so the order of creation cannot pass for
        // sorting.
        NullSource ten(QStringLiteral("vexlo_mic_10"), QStringLiteral("Mic 10"));
        NullSource two(QStringLiteral("vexlo_mic_2"), QStringLiteral("mic 2"));
        QVERIFY(ten.isLoaded() && two.isLoaded());
        const QList<AudioInputDevice> devices = AudioInputDeviceProvider::availableInputDevices();
        // Names sort without regard to case and with numbers by value: "mic 2" comes before "Mic
        // 10". A plain character comparison would put "Mic 10" first, since "M" sorts before "m"
        // and "1" before "2".
        QCOMPARE(devices[0],
                 (AudioInputDevice{QStringLiteral("vexlo_mic_2"), QStringLiteral("mic 2")}));
        QCOMPARE(devices[1],
                 (AudioInputDevice{QStringLiteral("vexlo_mic_10"), QStringLiteral("Mic 10")}));
        QCOMPARE(devices[2], microphone);
    }
};

// Runs the tests with a QCoreApplication, which gives the waits an event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestAudioCapture)
#include "TestAudioCapture.moc"
