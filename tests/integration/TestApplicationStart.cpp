#include "AccessibleControls.h"
#include "BuildConfig.h"
#include "ChatCompletionsWire.h"
#include "DesktopWindows.h"
#include "FakeProgram.h"
#include "FakeTrayHost.h"
#include "FileBytes.h"
#include "LoopbackHttpServer.h"
#include "SinkMonitor.h"
#include "TestWindow.h"
#include "core/shell/AppVersion.h"
#include "support/AppSupport.h"
#include "support/Localization.h"
#include "support/PrivateTemporaryFolder.h"
#include "support/SettingsStore.h"
#include "support/StringsTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <csignal>
#include <functional>
#include <QTest>

// The application as the user starts it: the vexlo program in the test session, with the
// settings of this test's fresh home.
class TestApplicationStart : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests; initTestCase() checks that it is usable before the first one runs.
    DesktopWindows m_desktop;
    // Reused from test to test. It can only be started again once the previous run has ended,
    // which stop() in cleanup() takes care of.
    QProcess m_app;
    // Looked at only in start(), so a test has to set it before starting the program; init()
    // resets it for the next test.
    bool m_captureOutput = false; // read the output instead of passing it on

    static QString program()
    {
        // The program is expected in the same directory as the test executable, so both have to be
        // built into one place.
        return QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo");
    }

    // Call it before start(). With these two values the first window is the 880x620 dashboard
    // instead of the 1040x740 onboarding; they are the same two values that
    // onboardingLeadsToTheDashboard() expects the program to store by itself.
    static void skipOnboarding()
    {
        SettingsStore store;
        store.setValue(QStringLiteral("onboarding_completed"), true);
        store.setValue(QStringLiteral("last_seen_version"), QStringLiteral(VEXLO_MARKETING_VERSION));
    }

    // The launch warms the speech models up and fetches the missing ones from the model hub.
    // With the test model as whisper.cpp's base model and whisper.cpp's tool chosen, everything
    // the launch asks for is on disk and nothing is fetched.
    static void keepSpeechModelsLocal()
    {
        const QString models = AppSupport::baseDirectory() + QStringLiteral("/models");
        // A failing QVERIFY only leaves this helper, but as init() calls it, Qt Test records the
        // failure and does not run the test function.
        QVERIFY(QDir().mkpath(models));
        const QString baseModel = models + QStringLiteral("/ggml-base.bin");
        // The model stays on disk between tests, since init() deletes only the settings.
        // QFile::copy refuses to overwrite, so without this check the second test would fail here.
        if (!QFile::exists(baseModel))
            QVERIFY(QFile::copy(QStringLiteral(VEXLO_SHARED_MODELS_DIR "/for-tests-ggml-tiny.bin"),
                                baseModel));
        // Written after init() has deleted the settings file; the other way round these values
        // would be lost.
        SettingsStore store;
        store.setValue(QStringLiteral("legacy_defaults_migrated"), true);
        store.setValue(QStringLiteral("stt_provider"), QStringLiteral("whisper-cli"));
    }

    // Pass m_app.processId() where the window must belong to the program under test. Once the
    // program has ended that id is 0, so checks that its windows are gone use the default instead.
    QList<DesktopWindows::Window> vexloWindows(qint64 processId = -1)
    {
        return m_desktop.withTitle(QStringLiteral("Vexlo"), processId);
    }

    // Starts the application and waits for its one window.
    bool start(DesktopWindows::Window *window = nullptr, qint64 *elapsedMs = nullptr,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QElapsedTimer clock;
        // Started before the process is, so the measured time includes launching the program as
        // well as waiting for its window.
        clock.start();
        // Set on every start because m_app is reused: the LANGUAGE given by startIn() would
        // otherwise carry over into the next test.
        m_app.setProcessEnvironment(environment);
        // Merged channels put standard error and standard output into one stream that readAll()
        // returns. Forwarded output goes straight to the test's own output and leaves nothing to
        // read.
        m_app.setProcessChannelMode(m_captureOutput ? QProcess::MergedChannels
                                                    : QProcess::ForwardedChannels);
        m_app.start(program(), {});
        if (!m_app.waitForStarted())
            return false;
        // Exactly one window is required. With none or two the wait goes on, and after ten seconds
        // the start counts as failed.
        if (!QTest::qWaitFor([&] { return vexloWindows(m_app.processId()).size() == 1; }, 10000))
            return false;
        if (elapsedMs)
            *elapsedMs = clock.elapsed();
        // Looked up afresh, after the wait has seen exactly one window of this process.
        if (window)
            *window = vexloWindows(m_app.processId()).first();
        return true;
    }

    // A first start on a fresh profile, the desktop preferring `language`.
    bool startIn(const QString &language, DesktopWindows::Window *window)
    {
        // Only LANGUAGE is replaced. The rest of the environment is inherited, so the program
        // still finds the session's display, bus and home.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANGUAGE"), language);
        return start(window, nullptr, environment);
    }

    // The texts of that language's table by key; a key it lacks reads as itself.
    static std::function<QString(const char *)> tableOf(const QString &language)
    {
        const StringsTable table = StringsTable::load(
                QStringLiteral(VEXLO_SOURCE_DIR "/resources/share/Vexlo_Vexlo.bundle/") + language
                + QStringLiteral(".lproj/Localizable.strings"));
        // The table is captured by value, so the returned function stays usable after tableOf()
        // has returned.
        return [table](const char *key) {
            return table.value(QString::fromLatin1(key)).value_or(QString::fromLatin1(key));
        };
    }

    // Until a shown control of that name (and role) is there; false after ten seconds.
    static bool appears(const AccessibleControls &controls, const QString &name,
                        const QString &role = QString())
    {
        // An empty role is handed on as it is, for callers to whom the name alone matters. The
        // result is that of the last poll, so a control that shows up late still counts if it
        // comes within the limit.
        return QTest::qWaitFor([&] { return controls.find(name, role).has_value(); }, 10000);
    }

    // The window's size once the window manager was asked to make it `size`.
    QSize sizeWhenAskedFor(const DesktopWindows::Window &window, const QSize &size)
    {
        // execute() waits for xdotool, but xdotool only sends the request and does not wait for
        // the window to change.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowsize"), QString::number(window.id),
                           QString::number(size.width()), QString::number(size.height())});
        // Time for the window manager to answer. There is no size to poll for, since a request
        // below the minimum is meant to end at some other size: asking for 800x600 may give
        // 920x660.
        QTest::qWait(300);
        return m_desktop.geometry(window.id).size();
    }

    // A second start from the command line; its exit status.
    static int startAgain()
    {
        // A local process, so that m_app keeps standing for the first instance. A result of -1
        // covers a failed start, a timeout and a crash, which keeps them apart from the 0 that
        // callers expect.
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(program(), {});
        if (!second.waitForFinished(10000)) {
            second.kill();
            // Waits for the killed process to be gone before the QProcess object is destroyed.
            second.waitForFinished();
            return -1;
        }
        // exitCode() means something only after a normal exit, so a crash is turned into -1 first.
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    // Can be called again without harm: a program that has already ended, by its own quit or an
    // earlier stop(), is left as it is. That lets a test stop the program itself although
    // cleanup() calls this too.
    void stop()
    {
        if (m_app.state() == QProcess::NotRunning)
            return;
        // On Unix this sends SIGTERM, the request to quit that terminationSignalsQuitNormally()
        // tests. SIGKILL follows only if the program is still there after five seconds.
        m_app.terminate();
        if (!m_app.waitForFinished(5000)) {
            m_app.kill();
            m_app.waitForFinished();
        }
    }

private Q_SLOTS:
    // A failure here makes Qt Test skip the whole class, since without a desktop no window could
    // be found.
    void initTestCase() { QVERIFY(m_desktop.isValid()); }

    void init()
    {
        m_captureOutput = false;
        // Gives each test, and each data row, a first start. Other files in the home stay, so a
        // test that leaves something behind can affect a later one.
        QFile::remove(SettingsStore::defaultFilePath());
        keepSpeechModelsLocal();
    }

    // Qt Test also calls this after a failed test, so a program left running by an early return is
    // stopped here.
    void cleanup()
    {
        stop();
        // Windows can outlast their process by a moment. One left over would be counted by the
        // next test's vexloWindows().
        QTRY_VERIFY(vexloWindows().isEmpty());
    }

    // Logging out sends SIGTERM: the app must take its normal quit path (which writes the last
    // history entries), not die from the signal.
    void terminationSignalsQuitNormally_data()
    {
        QTest::addColumn<int>("signalNumber");
        // Each row is a run of its own with init() and cleanup() around it, so every signal meets
        // a freshly started program.
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void terminationSignalsQuitNormally()
    {
        QFETCH(int, signalNumber);
        // The signal is sent only once the window is up, when the program is past its early
        // startup.
        QVERIFY(start());
        QCOMPARE(::kill(pid_t(m_app.processId()), signalNumber), 0);
        QVERIFY(m_app.waitForFinished(10000));
        // QProcess reports CrashExit for a process that a signal killed. NormalExit with code 0
        // therefore shows that the program caught the signal and returned from main by itself.
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_app.exitCode(), 0);
    }

    void firstStartShowsOneWindow()
    {
        DesktopWindows::Window window;
        qint64 elapsed = 0;
        QVERIFY(start(&window, &elapsed));
        qInfo("The first window was up after %lld ms", elapsed);
        // About a second; the machine runs other tests at the same time.
        QVERIFY2(elapsed < 4000, qPrintable(QString::number(elapsed)));
        // start() returns as soon as it sees one window; the pause gives a second one time to
        // appear before the count is checked.
        QTest::qWait(700);
        QCOMPARE(vexloWindows().size(), 1);
        // The first start ever shows onboarding.
        QCOMPARE(m_desktop.geometry(window.id).size(), QSize(1040, 740));
    }

    // The idle pill is up a moment after the start, at the bottom centre of the screen, a
    // window of its own outside the window manager.
    void showsTheIdlePill()
    {
        QVERIFY(start());
        QList<DesktopWindows::Window> pills;
        // The list is assigned inside the polled expression, so after success pills holds exactly
        // the result that had one entry and first() can be used below.
        QTRY_COMPARE_WITH_TIMEOUT((pills = m_desktop.unmanagedWithTitle(
                                           QStringLiteral("Vexlo Pill"), m_app.processId()))
                                          .size(),
                                  1, 5000);
        // Exact pixels tie this to the session's screen: 796 + 328 / 2 = 960 is the middle of a
        // screen 1920 wide, and the lower edge lies at 857 + 148 = 1005. Another screen size needs
        // other numbers.
        QCOMPARE(m_desktop.geometry(pills.first().id), QRect(796, 857, 328, 148));
    }

    // Every typeface is bundled with the build, so registering them logs nothing.
    void startIsQuietAboutTheFonts()
    {
        // Has to come before start(), which picks the channel mode.
        m_captureOutput = true;
        QVERIFY(start());
        QTest::qWait(500);
        // Stopped before reading, so that the output is complete, including what the program
        // writes while quitting. The later stop() in cleanup() then finds nothing to do.
        stop();
        const QString output = QString::fromUtf8(m_app.readAll());
        QVERIFY2(!output.contains(QLatin1String("[QuibFonts]")), qPrintable(output));
    }

    void secondStartRaisesTheFirst()
    {
        skipOnboarding();
        DesktopWindows::Window window;
        QVERIFY(start(&window));
        // The dashboard's size, which shows that skipOnboarding() took effect.
        QCOMPARE(m_desktop.geometry(window.id).size(), QSize(880, 620));
        TestWindow other;
        QVERIFY(other.start());
        // Another window must be active first; otherwise the check below would pass even if the
        // second start raised nothing.
        QTRY_VERIFY(m_desktop.activeWindow() != window.id);

        // The second process has to end by itself with status 0 within ten seconds, while the
        // first goes on running.
        QCOMPARE(startAgain(), 0);
        QTRY_COMPARE(m_desktop.activeWindow(), window.id);
        QCOMPARE(vexloWindows().size(), 1);
        // The same id means that the existing window was raised, not closed and replaced by a new
        // one.
        QCOMPARE(vexloWindows().first().id, window.id);
        QCOMPARE(m_app.state(), QProcess::Running);
    }

    void closingLeavesTheApplicationAndItsTrayIcon()
    {
        // The tray host is set up before the program starts, so that it is there when the program
        // registers its icon.
        FakeTrayHost tray;
        QVERIFY(tray.isValid());
        DesktopWindows::Window window;
        QVERIFY(start(&window));
        QTRY_COMPARE(tray.registeredItems().size(), 1);
        const QString item = tray.registeredItems().first();
        // Ties the item to this process, so an icon of some other program cannot satisfy the test.
        QCOMPARE(tray.ownerProcessId(item), m_app.processId());

        m_desktop.requestClose(window.id);
        QTRY_VERIFY(vexloWindows().isEmpty());
        // A program that quits with its last window would need a moment to end. Without the pause
        // the state check could still see it running.
        QTest::qWait(1000);
        QCOMPARE(m_app.state(), QProcess::Running);
        QCOMPARE(tray.ownerProcessId(item), m_app.processId());
        QCOMPARE(tray.registeredItems().size(), 1);
        QCOMPARE(tray.itemProperty(item, QStringLiteral("Status")).toString(),
                 QStringLiteral("Active"));
        QVERIFY(tray.itemProperty(item, QStringLiteral("IconPixmap")).isValid());

        // The window comes back when the application is started again.
        QCOMPARE(startAgain(), 0);
        // Filtered by the first instance's process id: the window has to come from the program
        // that kept running, not from the second start.
        QTRY_COMPARE(vexloWindows(m_app.processId()).size(), 1);
    }

    // Quit in the menu-bar popover: the program ends normally, with the history on disk. The
    // history gets its entry from a recording an earlier run left behind.
    void quitFromThePopoverEndsTheProgram()
    {
        FakeTrayHost tray;
        QVERIFY(tray.isValid());
        skipOnboarding();
        // The leftover must exist before the program starts, because the program picks it up
        // during its launch.
        const PrivateTemporaryFolder temporary;
        QVERIFY(temporary.ensure());
        const QString leftover = temporary.filePath(QStringLiteral("vexlo-recording-5C6D.wav"));
        // Filler bytes are enough, as the fake whisper-cli prints a fixed text whatever the
        // recording holds.
        QVERIFY(FileBytes::write(leftover, QByteArray(9000, 'a')));
        {
            QFile file(leftover);
            // Qt changes a file's time only while the file is open. ReadWrite keeps the 9000
            // bytes, which WriteOnly would truncate, and the inner scope closes the file before
            // the program starts.
            QVERIFY(file.open(QIODevice::ReadWrite));
            // A minute back, so that the file looks like one from an earlier run and not like a
            // recording in progress.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                     QFileDevice::FileModificationTime));
        }
        FakeProgram whisper(QDir::homePath(), QStringLiteral("whisper-cli"));
        whisper.setStandardOutput("Hallo vor dem Beenden\n");
        QVERIFY(whisper.install());
        SettingsStore(SettingsStore::defaultFilePath())
                .setValue(QStringLiteral("whisper_cli_path"), whisper.path());
        const QString history = AppSupport::fileURL(QStringLiteral("history.json"));
        // The later tests start without a history.
        const auto removeHistory = qScopeGuard([history] { QFile::remove(history); });

        QVERIFY(start());
        QTRY_COMPARE(tray.registeredItems().size(), 1);
        // One run of the fake tool shows that the leftover was transcribed. The pause after it
        // lets the program take in the output before the popover is opened.
        QTRY_COMPARE_WITH_TIMEOUT(whisper.runCount(), 1, 15000);
        QTest::qWait(300);

        // Activating the icon opens the popover below the pointer; Escape closes it.
        const QPoint pointer(500, 300);
        m_desktop.movePointer(pointer);
        const auto popovers = [this] {
            return m_desktop.withTitle(QStringLiteral("Vexlo Menu"), m_app.processId());
        };
        tray.activate(tray.registeredItems().first(), pointer);
        QTRY_COMPARE(popovers().size(), 1);
        const QRect frame = m_desktop.geometry(popovers().first().id);
        QCOMPARE(frame.width(), 288);
        // The popover is centred on the pointer with two pixels to spare for rounding: at 288 wide
        // and a left edge of 356, QRect::center() gives 499 for a pointer at 500. Its top has to
        // be below the pointer's 300.
        QVERIFY2(qAbs(frame.center().x() - pointer.x()) <= 2 && frame.top() > pointer.y(),
                 qPrintable(QStringLiteral("%1,%2").arg(frame.x()).arg(frame.y())));
        // xdotool sends the key to whichever window has the focus, so the popover must be active
        // before Escape is pressed.
        QTRY_COMPARE(m_desktop.activeWindow(), popovers().first().id);
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(popovers().isEmpty());

        // Opened a second time, now to click Quit in it.
        tray.activate(tray.registeredItems().first(), pointer);
        const AccessibleControls controls(m_app.processId());
        // The label is looked up in the test's own process, so test and program have to arrive at
        // the same language.
        const QString quit = L(QStringLiteral("menubar.quit"));
        QVERIFY(QTest::qWaitFor([&] { return controls.find(quit).has_value(); }, 10000));
        QCOMPARE(controls.find(quit)->role, QStringLiteral("push button"));
        QVERIFY(controls.click(quit));

        QVERIFY(m_app.waitForFinished(10000));
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_app.exitCode(), 0);
        // Read only after the process has ended, so the check covers what is on disk after
        // quitting.
        QVERIFY(FileBytes::read(history).contains("Hallo vor dem Beenden"));
    }

    void trayIconFollowsTheRecordingState()
    {
        FakeTrayHost tray;
        QVERIFY(tray.isValid());
        QVERIFY(start());
        QTRY_COMPARE(tray.registeredItems().size(), 1);
        const QString item = tray.registeredItems().first();
        const QByteArray idle = tray.iconPixels(item);
        // The icon has to be known before it can change: compared with an empty value, the first
        // pixels to arrive would already count as a change.
        QVERIFY(!idle.isEmpty());

        // The dictation shortcut held down: recording, the icon changes.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("keydown"), QStringLiteral("alt+space")});
        // The result is kept instead of verified here, because a failing QVERIFY would return
        // before the key is released and leave Alt+Space held down for the rest of the session.
        const bool changed = QTest::qWaitFor([&] { return tray.iconPixels(item) != idle; }, 5000);
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("keyup"), QStringLiteral("alt+space")});
        QVERIFY(changed);
    }

    // The improve shortcut over another application's selection: the language model (Ollama's
    // endpoint, on loopback) improves it, and the answer takes the selection's place.
    void theImproveShortcutReplacesTheSelection()
    {
        LoopbackHttpServer ollama;
        QVERIFY(ollama.start());
        // The answer is queued before anything can ask for it. Only one is queued, matching the
        // single request expected below.
        ollama.enqueue(ChatCompletionsWire::answer(QStringLiteral("Hallo Welt, wie geht's?")));
        skipOnboarding();
        {
            // The inner scope ends the store's life before the program starts.
            SettingsStore store;
            store.setValue(QStringLiteral("llm_provider_improve"), QStringLiteral("ollama"));
            store.setValue(QStringLiteral("llm_base_url_ollama"),
                           ollama.url(QStringLiteral("/v1")).toString());
        }
        QVERIFY(start());
        TestWindow window;
        // Started after the program, so that this window, with its whole text selected, has the
        // focus when the shortcut is pressed.
        QVERIFY(window.start(TestWindow::allSelected(QStringLiteral("hallo welt wie gehts"))));

        // execute() returns xdotool's exit code, or a negative value if it crashed or could not be
        // started; requiring 0 keeps a missing tool from looking like a shortcut without effect.
        QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("key"), QStringLiteral("alt+shift+i")})
                == 0);
        QVERIFY2(window.waitForText(QStringLiteral("Hallo Welt, wie geht's?"), 15000),
                 qPrintable(window.text()));
        // Also catches a shortcut that fires twice or a request that is repeated.
        QCOMPARE(ollama.requestCount(), 1);
        // The selection has to close the prompt, unchanged and between two marker lines.
        QVERIFY(ChatCompletionsWire::prompt(ollama.requests().constFirst())
                        .endsWith(QStringLiteral("\n---\nhallo welt wie gehts\n---")));
    }

    // The read shortcut over another application's selection: the system voice reads it.
    void theReadShortcutSpeaksTheSelection()
    {
        skipOnboarding();
        SinkMonitor monitor;
        QVERIFY(monitor.start());
        QVERIFY(start());
        TestWindow window;
        QVERIFY(window.start(TestWindow::allSelected(QStringLiteral("Guten Morgen, liebe Welt."))));
        // Drops what was recorded up to here, so that only sound after the shortcut counts towards
        // the 0.3 seconds.
        monitor.clear();

        QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("key"), QStringLiteral("alt+shift+r")})
                == 0);
        QTRY_VERIFY_WITH_TIMEOUT(monitor.audibleSeconds() > 0.3, 15000);
        // Unlike the improve shortcut, reading must leave the selected text as it was.
        QCOMPARE(window.text(), QStringLiteral("Guten Morgen, liebe Welt."));
    }

    // A first start in German, through the onboarding as a user clicks it: the session's
    // microphone and accessibility count as granted.
    void onboardingLeadsToTheDashboard()
    {
        const auto text = tableOf(QStringLiteral("de"));
        DesktopWindows::Window onboarding;
        QVERIFY(startIn(QStringLiteral("de"), &onboarding));
        QCOMPARE(m_desktop.geometry(onboarding.id).size(), QSize(1040, 740));
        const AccessibleControls controls(m_app.processId());
        const auto shows = [&controls](const QString &name) { return appears(controls, name); };

        // Each click is preceded by a wait for that page's lead text, because a click returns
        // before the next page is up. Skipping on the microphone page leads straight to the last
        // one.
        QVERIFY(shows(text("onboarding.welcome.lead")));
        QVERIFY(controls.click(text("onboarding.welcome.cta")));
        QVERIFY(shows(text("onboarding.mic.lead")));
        QVERIFY(controls.click(text("onboarding.nav.skip")));
        QVERIFY(shows(text("onboarding.done.lead")));
        QVERIFY(controls.click(text("onboarding.done.cta")));

        // The size is tested first, so first() is not called on an empty list while the windows
        // change over. The new id shows that the dashboard is a window of its own, not the
        // onboarding resized.
        QTRY_VERIFY(vexloWindows(m_app.processId()).size() == 1
                    && vexloWindows(m_app.processId()).first().id != onboarding.id);
        QCOMPARE(m_desktop.geometry(vexloWindows().first().id).size(), QSize(880, 620));
        // Opens a new store on every call, so that polling sees what the other process has written
        // in the meantime.
        const auto stored = [](const char *key) {
            return SettingsStore(SettingsStore::defaultFilePath())
                    .storedValue(QString::fromLatin1(key));
        };
        QTRY_COMPARE(stored("onboarding_completed"), QVariant(true));
        // Compared without waiting, so the version has to be on disk by the time the completed
        // flag is.
        QCOMPARE(stored("last_seen_version"), QVariant(QStringLiteral(VEXLO_MARKETING_VERSION)));
    }

    // A first start in English as a screen reader reads it: the step counter, the language
    // capsule and the way forward, but no way to skip; and the window keeps its minimum when
    // the window manager is asked for less.
    void onboardingWindowIsReadable()
    {
        const auto text = tableOf(QStringLiteral("en"));
        DesktopWindows::Window window;
        QVERIFY(startIn(QStringLiteral("en"), &window));
        QCOMPARE(vexloWindows().size(), 1);
        QCOMPARE(m_desktop.geometry(window.id).size(), QSize(1040, 740));

        const AccessibleControls controls(m_app.processId());
        const auto shows = [&controls](const QString &name, const QString &role = QString()) {
            return appears(controls, name, role);
        };
        const QString button = QStringLiteral("push button");
        // The counter is two separate texts: the current step with two digits, then the total.
        QVERIFY(shows(QStringLiteral("01")));
        QVERIFY(shows(QStringLiteral("/ 13")));
        QVERIFY(shows(QStringLiteral("English"), button));
        QVERIFY(shows(text("onboarding.welcome.cta"), button));
        // Checked only after the page's own controls have appeared, since on a page still loading
        // nothing would be found anyway. Both names are found on the second step below, which
        // shows that they are the right ones to look for.
        QVERIFY(!controls.find(text("onboarding.nav.skip")));
        QVERIFY(!controls.find(text("onboarding.nav.back")));

        QVERIFY(controls.click(text("onboarding.welcome.cta")));
        QVERIFY(shows(QStringLiteral("02")));
        QVERIFY(shows(text("onboarding.nav.skip"), button));
        QVERIFY(controls.click(text("onboarding.nav.back")));
        QVERIFY(shows(QStringLiteral("01")));

        // The request is below the minimum of 920x660 in both directions, so each of them is put
        // to the test.
        const QSize size = sizeWhenAskedFor(window, QSize(800, 600));
        QVERIFY2(size.width() >= 920 && size.height() >= 660,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    }

    // The dashboard's sidebar as a screen reader reads it, over the user's history and
    // settings; and the window keeps its minimum when the window manager is asked for less.
    void dashboardSidebarIsReadable()
    {
        skipOnboarding();
        {
            SettingsStore store;
            // Fixes the language, because the page names below are English literals.
            store.setValue(QStringLiteral("app_language"), QStringLiteral("en"));
            store.setValue(QStringLiteral("language"), QStringLiteral("auto"));
            // The extra spaces are deliberate: the sidebar must show the name trimmed and with
            // single spaces, as "anna maria berg".
            store.setValue(QStringLiteral("profile_display_name"),
                           QStringLiteral("  anna   maria  berg "));
        }
        // QFile::copy fails if the target exists, so an earlier test must not leave a history
        // behind; quitFromThePopoverEndsTheProgram() removes its own for this reason.
        QVERIFY(QFile::copy(QStringLiteral(VEXLO_FIXTURES_DIR "/three-entries/history.json"),
                            AppSupport::fileURL(QStringLiteral("history.json"))));
        DesktopWindows::Window window;
        QVERIFY(start(&window));

        const AccessibleControls controls(m_app.processId());
        // The expected texts come from the prepared data: 3 from the history of three entries,
        // AUTO from the language setting and whisper.cpp from the provider that
        // keepSpeechModelsLocal() chose.
        const QStringList texts{QStringLiteral("3"),
                                QStringLiteral("Alt"),
                                QStringLiteral("Space"),
                                QStringLiteral("whisper.cpp"),
                                QStringLiteral("AUTO"),
                                AppVersion::displayString(),
                                QStringLiteral("anna maria berg")};
        for (const QString &text : texts)
            QVERIFY2(QTest::qWaitFor([&] { return controls.find(text).has_value(); }, 10000),
                     qPrintable(text));
        // Looked up without waiting, as the sidebar is already up once the texts above have been
        // found.
        for (const char *page :
             {"Home", "Milestones", "History", "Snippets", "Dictionary", "Scratchpad"})
            QVERIFY2(controls.find(QString::fromLatin1(page), QStringLiteral("push button")), page);
        QVERIFY(controls.find(QStringLiteral("Settings"), QStringLiteral("push button")));
        QVERIFY(controls.find(QStringLiteral("Start dictation"), QStringLiteral("push button")));

        const QSize size = sizeWhenAskedFor(window, QSize(600, 400));
        QVERIFY2(size.width() >= 880 && size.height() >= 600,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    }

    // Ctrl+, and the tray menu's settings entry show the settings in the dashboard on the
    // general section, as a screen reader reads them; its start-at-login switch writes the
    // session's autostart entry and removes it again.
    void settingsOpenOnGeneral()
    {
        skipOnboarding();
        SettingsStore(SettingsStore::defaultFilePath())
                .setValue(QStringLiteral("app_language"), QStringLiteral("en"));
        FakeTrayHost tray;
        QVERIFY(tray.isValid());
        DesktopWindows::Window window;
        QVERIFY(start(&window));
        const AccessibleControls controls(m_app.processId());
        const auto shows = [&controls](const QString &name, const QString &role) {
            return QTest::qWaitFor([&] { return controls.find(name, role).has_value(); }, 10000);
        };
        const QString autostart = QStringLiteral("Start Vexlo when you log in");
        // Waits for the dashboard's content, so that the shortcut below does not reach a window
        // still being built.
        QVERIFY(shows(QStringLiteral("Home"), QStringLiteral("push button")));

        // One xdotool call does both steps in order: --sync waits until the window is active, and
        // only then is the key sent to it.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                           QString::number(window.id), QStringLiteral("key"),
                           QStringLiteral("ctrl+comma")});
        for (const char *section : {"Account", "General", "AI", "Recognition", "Shortcuts",
                                    "Replacements", "Permissions"})
            QVERIFY2(shows(QString::fromLatin1(section), QStringLiteral("push button")), section);
        QVERIFY(shows(autostart, QStringLiteral("check box")));

        // Worked out in the test's process, which agrees with the program because both use the
        // same home and environment.
        const QString entry =
                QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                + QStringLiteral("/autostart/app.vexlo.Vexlo.desktop");
        QVERIFY(controls.click(autostart, QStringLiteral("check box")));
        QTRY_VERIFY(QFile::exists(entry));
        QFile written(entry);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The leading line break makes Exec= start a line, so that a key merely ending in those
        // letters, such as TryExec=, does not match. Arguments may follow the path.
        QVERIFY(written.readAll().contains("\nExec="
                                           + QFileInfo(program()).absoluteFilePath().toUtf8()));
        QVERIFY(controls.click(autostart, QStringLiteral("check box")));
        QTRY_VERIFY(!QFile::exists(entry));

        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("key"), QStringLiteral("Escape")});
        // The settings must be gone before the tray entry is tried; otherwise the switch found
        // afterwards could be the one that was already showing.
        QTRY_VERIFY_WITH_TIMEOUT(!controls.find(autostart, QStringLiteral("check box")), 10000);
        QTRY_COMPARE(tray.registeredItems().size(), 1);
        QVERIFY(tray.activateMenuEntry(tray.registeredItems().first(), QStringLiteral("Settings…")));
        QVERIFY(shows(autostart, QStringLiteral("check box")));
        // Both ways in have to use the existing dashboard and open no second window.
        QCOMPARE(vexloWindows(m_app.processId()).size(), 1);
    }

    // The shortcut and AI sections as a screen reader reads them: the six recorders with their
    // defaults, one of which records a new combination, and the five key fields.
    void shortcutAndAISectionsOverAccessibility()
    {
        skipOnboarding();
        SettingsStore(SettingsStore::defaultFilePath())
                .setValue(QStringLiteral("app_language"), QStringLiteral("en"));
        DesktopWindows::Window window;
        QVERIFY(start(&window));
        const AccessibleControls controls(m_app.processId());
        const auto shows = [&controls](const QString &name, const QString &role) {
            return QTest::qWaitFor([&] { return controls.find(name, role).has_value(); }, 10000);
        };
        // Only for failure messages: lists what is showing as role and name, for example "push
        // button:Home", so that a log tells which page was up.
        const auto names = [&controls] {
            QStringList shown;
            for (const AccessibleControls::Control &control : controls.all())
                if (control.showing)
                    shown.append(control.role + QLatin1Char(':') + control.name);
            return shown.join(QLatin1String(", "));
        };
        const QString button = QStringLiteral("push button");
        QVERIFY(shows(QStringLiteral("Home"), button));
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                           QString::number(window.id), QStringLiteral("key"),
                           QStringLiteral("ctrl+comma")});
        QVERIFY(shows(QStringLiteral("Shortcuts"), button));
        QVERIFY(controls.click(QStringLiteral("Shortcuts"), button));
        // Each recorder is a button named after its current combination, so finding these names
        // checks the defaults.
        for (const char *title : {"Alt+Space", "Ctrl+Shift+D", "Alt+Shift+Space", "Alt+Shift+T",
                                  "Alt+Shift+I", "Alt+Shift+R"})
            QVERIFY2(shows(QString::fromLatin1(title), button), qPrintable(names()));

        QVERIFY(controls.click(QStringLiteral("Alt+Shift+I"), button));
        // The prompt shows that the recorder is listening; keys sent earlier would be lost or
        // trigger something else.
        QVERIFY(shows(QStringLiteral("Tasten drücken"), button));
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("key"), QStringLiteral("ctrl+alt+j")});
        QVERIFY2(shows(QStringLiteral("Ctrl+Alt+J"), button), qPrintable(names()));
        // The new combination must reach the settings file as well as the button. A new store is
        // opened on each poll to read the current content.
        QTRY_COMPARE(SettingsStore(SettingsStore::defaultFilePath())
                             .string(QStringLiteral("shortcut_improveSelection")),
                     QStringLiteral("Ctrl+Alt+J"));

        // Qt 6.4 gives a password field no name over AT-SPI; the group around it has its label.
        QVERIFY(controls.click(QStringLiteral("AI"), button));
        // Without names the fields can only be counted, by role. The bool adds 1 for each password
        // field that is showing.
        const auto keyFields = [&controls] {
            int count = 0;
            for (const AccessibleControls::Control &control : controls.all())
                count += control.showing && control.role == QLatin1String("password text");
            return count;
        };
        QTRY_COMPARE_WITH_TIMEOUT(keyFields(), 5, 10000);
        for (const char *label :
             {"Groq", "Anthropic", "OpenAI-compatible server", "DeepL", "ElevenLabs"})
            QVERIFY2(shows(QString::fromLatin1(label), QStringLiteral("panel")),
                     qPrintable(names()));
        QCOMPARE(vexloWindows(m_app.processId()).size(), 1);
    }

    // The replacements section as a screen reader reads it: the count of the seeded defaults,
    // and minus writing the rest back in the store's format.
    void replacementsSectionRemovesTheLastSnippet()
    {
        skipOnboarding();
        SettingsStore(SettingsStore::defaultFilePath())
                .setValue(QStringLiteral("app_language"), QStringLiteral("en"));
        DesktopWindows::Window window;
        QVERIFY(start(&window));
        const AccessibleControls controls(m_app.processId());
        const auto shows = [&controls](const QString &name, const QString &role = {}) {
            return QTest::qWaitFor([&] { return controls.find(name, role).has_value(); }, 10000);
        };
        QVERIFY(shows(QStringLiteral("Home"), QStringLiteral("push button")));
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                           QString::number(window.id), QStringLiteral("key"),
                           QStringLiteral("ctrl+comma")});
        QVERIFY(shows(QStringLiteral("Replacements"), QStringLiteral("push button")));
        QVERIFY(controls.click(QStringLiteral("Replacements"), QStringLiteral("push button")));
        const auto names = [&controls] {
            QStringList shown;
            for (const AccessibleControls::Control &control : controls.all())
                if (control.showing)
                    shown.append(control.role + QLatin1Char(':') + control.name);
            return shown.join(QLatin1String(", "));
        };
        // The full count has to be seen first, so that the 15 after the click stands for exactly
        // one snippet removed.
        QVERIFY2(shows(QStringLiteral("16 snippets")), qPrintable(names()));

        QVERIFY(controls.click(QStringLiteral("Remove last snippet"),
                               QStringLiteral("push button")));
        QVERIFY(shows(QStringLiteral("15 snippets")));
        // Gives an empty array if the file is missing or is not valid JSON yet, so the poll below
        // just tries again while the program is writing.
        const auto stored = [] {
            QFile file(AppSupport::fileURL(QStringLiteral("snippets.json")));
            return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array()
                                                  : QJsonArray();
        };
        QTRY_COMPARE(stored().size(), 15);
        const QJsonArray entries = stored();
        for (const QJsonValue &entry : entries) {
            // QJsonObject::keys() returns the keys sorted, so the expected list is alphabetical.
            // Comparing whole lists also rejects an additional key.
            QCOMPARE(entry.toObject().keys(),
                     (QStringList{QStringLiteral("expansion"), QStringLiteral("id"),
                                  QStringLiteral("trigger")}));
            // The removed snippet is recognised by its trigger, which must not be among the 15
            // that remain.
            QVERIFY(entry[QStringLiteral("trigger")].toString() != QLatin1String("callvb"));
        }
    }

    void dashboardFrameSurvivesCloseAndRestart()
    {
        skipOnboarding();
        DesktopWindows::Window window;
        QVERIFY(start(&window));
        // 900x700 lies above the dashboard's minimum of 880x600, so the window can take exactly
        // this size.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowsize"), QString::number(window.id),
                           QStringLiteral("900"), QStringLiteral("700"),
                           QStringLiteral("windowmove"), QString::number(window.id),
                           QStringLiteral("230"), QStringLiteral("140")});
        QTRY_COMPARE(m_desktop.geometry(window.id).size(), QSize(900, 700));
        // Read back instead of assumed to be at 230,140, because a window manager may place the
        // window a little differently from what was asked.
        const QRect moved = m_desktop.geometry(window.id);
        QTest::qWait(600); // saved a moment after the last change

        m_desktop.requestClose(window.id);
        QTRY_VERIFY(vexloWindows().isEmpty());
        QCOMPARE(startAgain(), 0);
        // The same process opens the window again, so this part covers closing alone; the restart
        // of the program follows below.
        QTRY_COMPARE(vexloWindows(m_app.processId()).size(), 1);
        QTRY_COMPARE(m_desktop.geometry(vexloWindows().first().id), moved);

        // Ends the process, so that the frame can now come only from what was saved on disk.
        stop();
        QTRY_VERIFY(vexloWindows().isEmpty());
        QVERIFY(start(&window));
        QTRY_COMPARE(m_desktop.geometry(window.id), moved);
    }
};

// A QCoreApplication is enough: the test opens no window in its own process, yet needs an
// application object for applicationDirPath() and for the event loop behind the waits.
QTEST_GUILESS_MAIN(TestApplicationStart)
#include "TestApplicationStart.moc"
