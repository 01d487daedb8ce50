// The improve shortcut in the vexlo program, in German: another application's selection, a
// loopback Ollama-style server as the language model, the panel on the session's desktop, read
// as a screen reader reads it.
#include "AccessibleControls.h"
#include "BuildConfig.h"
#include "ChatCompletionsWire.h"
#include "DesktopWindows.h"
#include "FocusWatch.h"
#include "LoopbackHttpServer.h"
#include "TestWindow.h"
#include "support/SettingsStore.h"
#include "support/StringsTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>

// Starts the built program as a child process, presses its improve shortcut with xdotool and
// follows the result in three places: the test window's text, the panel on the desktop and the
// panel's accessible controls. initTestCase() writes the settings file before the program starts,
// so that it finds the loopback server as its model. Each test queues its answer, calls
// startWindow() and then pressImprove(). A FocusWatch accompanies the waits, because the panel
// must not take the focus from the window whose text is replaced.
class TestSelectionImproveEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void theShortcutImprovesAndThePanelClosesByItself();
    void retryAfterAnErrorAndDone();

private:
    // Looks a label up in the program's own German strings, so the tests follow a changed wording.
    // A key that is not found is returned itself, and the search for the control then fails with
    // it.
    QString text(const char *key) const
    {
        return m_german.value(QString::fromLatin1(key)).value_or(QString::fromLatin1(key));
    }
    QList<DesktopWindows::Window> panels()
    {
        return m_desktop.withTitle(QStringLiteral("Vexlo Panel"), m_app.processId());
    }
    bool startWindow(TestWindow &window);
    bool pressImprove();
    // Waits for `done` while checking that the test window stays the active one.
    bool waitKeepingFocus(const std::function<bool()> &done, int timeoutMs)
    {
        return m_focus && m_focus->waitFor(done, timeoutMs);
    }

    DesktopWindows m_desktop;
    LoopbackHttpServer m_ollama;
    QProcess m_app;
    StringsTable m_german;
    quint32 m_field = 0;
    // Made anew by startWindow() for each test window; until then waitKeepingFocus() returns false
    // at once.
    std::unique_ptr<FocusWatch> m_focus;
};

void TestSelectionImproveEndToEnd::initTestCase()
{
    QVERIFY(m_desktop.isValid());
    QVERIFY(m_ollama.start());
    m_german = StringsTable::load(QStringLiteral(
            VEXLO_SOURCE_DIR "/resources/share/Vexlo_Vexlo.bundle/de.lproj/Localizable.strings"));
    // Settings left by an earlier run go first, so the program starts from just the values written
    // below.
    QFile::remove(SettingsStore::defaultFilePath());
    {
        // The block ends the store's life before the program starts and reads the same file.
        SettingsStore store;
        store.setValue(QStringLiteral("onboarding_completed"), true);
        store.setValue(QStringLiteral("last_seen_version"), QStringLiteral(VEXLO_MARKETING_VERSION));
        store.setValue(QStringLiteral("llm_provider_improve"), QStringLiteral("ollama"));
        store.setValue(QStringLiteral("llm_base_url_ollama"),
                       m_ollama.url(QStringLiteral("/v1")).toString());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child process only: the program speaks German, to match the table text() reads
    // from.
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    m_app.setProcessEnvironment(environment);
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    m_app.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo"), {});
    QVERIFY(m_app.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(
            m_desktop.withTitle(QStringLiteral("Vexlo"), m_app.processId()).size(), 1, 10000);
}

void TestSelectionImproveEndToEnd::cleanupTestCase()
{
    m_app.terminate();
    // terminate() only asks the program to quit. After five seconds it is killed, and the last
    // wait lets QProcess see the end before it is destroyed.
    if (!m_app.waitForFinished(5000)) {
        m_app.kill();
        m_app.waitForFinished();
    }
}

bool TestSelectionImproveEndToEnd::startWindow(TestWindow &window)
{
    if (!window.start(TestWindow::allSelected(QStringLiteral("Das ist ein Tset."))))
        return false;
    const QList<DesktopWindows::Window> windows = m_desktop.clients(window.processId());
    if (windows.isEmpty())
        return false;
    m_field = windows.constFirst().id;
    m_focus = std::make_unique<FocusWatch>(m_desktop, m_field);
    // The shortcut acts on the active window, so the test goes on only once the window manager has
    // activated this one.
    return QTest::qWaitFor([&] { return m_desktop.activeWindow() == m_field; }, 5000);
}

bool TestSelectionImproveEndToEnd::pressImprove()
{
    // xdotool sends the keys through the X server, as a keyboard would. execute() gives a negative
    // value when the tool cannot be started, which also counts as not pressed.
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QStringLiteral("alt+shift+i")})
            == 0;
}

void TestSelectionImproveEndToEnd::theShortcutImprovesAndThePanelClosesByItself()
{
    m_ollama.enqueue(ChatCompletionsWire::answer(QStringLiteral("Das ist ein Test.")));
    TestWindow window;
    QVERIFY(startWindow(window));

    QVERIFY(pressImprove());
    QVERIFY(waitKeepingFocus([&] { return panels().size() == 1; }, 10000));
    QCOMPARE(m_desktop.geometry(panels().constFirst().id).size(), QSize(480, 244));
    QVERIFY(waitKeepingFocus([&] { return window.text() == QStringLiteral("Das ist ein Test."); },
                             15000));
    QElapsedTimer shown;
    // Started when the answer is seen in the field, thus not before the replacement. The time
    // measured can fall short of how long the result was shown, but hardly exceed it.
    shown.start();

    const AccessibleControls controls(m_app.processId());
    // The panel shows this heading in capitals, so the string from the table is raised before the
    // search.
    QVERIFY(controls.find(text("improve.replaced.eyebrow").toUpper()));
    QVERIFY(controls.find(text("improve.done.cta"), QStringLiteral("push button")));

    QVERIFY(waitKeepingFocus([&] { return panels().isEmpty(); }, 20000));
    // The lower limit shows that the panel left time to read the result; the wait above sets the
    // upper one at 20 seconds.
    QVERIFY2(shown.elapsed() > 8000, qPrintable(QString::number(shown.elapsed())));
    QVERIFY2(m_focus->lost().isEmpty(), qPrintable(m_focus->lost()));
    QCOMPARE(m_ollama.requestCount(), 1);
}

void TestSelectionImproveEndToEnd::retryAfterAnErrorAndDone()
{
    // The previous test's request still counts on the shared server and has to go.
    m_ollama.clear();
    m_ollama.enqueue(LoopbackHttpServer::Response::json(R"({"error":"model not found"})", 404));
    TestWindow window;
    QVERIFY(startWindow(window));

    QVERIFY(pressImprove());
    const AccessibleControls controls(m_app.processId());
    QTRY_VERIFY_WITH_TIMEOUT(controls.find(text("improve.error.detail")).has_value(), 15000);
    QVERIFY(controls.find(text("improve.eyebrow").toUpper()));
    // Whatever failed (the 404, or under load the copy of the selection), the retry gets the
    // answer.
    const int failedRequests = m_ollama.requestCount();
    // Drops the 404 as well, in case the run failed before it asked the server; the retry would
    // otherwise receive it. The count starts again at 0 for the check below.
    m_ollama.clear();
    m_ollama.enqueue(ChatCompletionsWire::answer(QStringLiteral("Das ist ein Test.")));
    // The error closes itself after 3.2 s, so the retry comes at once.
    QVERIFY(controls.click(text("improve.error.retry")));
    QVERIFY2(waitKeepingFocus([&] { return window.text() == QStringLiteral("Das ist ein Test."); },
                              15000),
             qPrintable(QStringLiteral("%1 failed requests").arg(failedRequests)));
    QCOMPARE(m_ollama.requestCount(), 1);

    std::optional<AccessibleControls::Control> done;
    // The field can change before the panel shows its result, so the search is repeated until the
    // button is there.
    QTRY_VERIFY((done = controls.find(text("improve.done.cta"), QStringLiteral("push button")))
                        .has_value());
    QVERIFY(controls.find(text("improve.before").toUpper()));
    QVERIFY(controls.click(text("improve.done.cta")));
    // Three seconds are well below the eight for which the other test sees the result stay, so the
    // closing is the button's doing.
    QVERIFY(waitKeepingFocus([&] { return panels().isEmpty(); }, 3000));
    QVERIFY2(m_focus->lost().isEmpty(), qPrintable(m_focus->lost()));
}

QTEST_MAIN(TestSelectionImproveEndToEnd)
#include "TestSelectionImproveEndToEnd.moc"
