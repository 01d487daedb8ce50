// Text injection into a real X11 client: AT-SPI insertion, XTest paste keys, the clipboard saved
// and put back, and the selection read through AT-SPI or a copy keystroke.

#include "LogCapture.h"
#include "TestWindow.h"

#include "core/desktop/TextInjector.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/atspi/AtspiFocusedInputHost.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/ClipboardChangeCounter.h"
#include "platform/x11/WorkspaceActiveApplication.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>

using Outcome = TextInjector::InjectionOutcome;

namespace {

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

// Runs the event loop until the clipboard's text is the expected one (another client's change
// reaches us through it).
bool waitForClipboardText(const QString &expected, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (clipboard()->text() == expected)
            return true;
        QTest::qWait(20);
    }
    // A last look after the deadline, since the change may have come in during the final wait.
    return clipboard()->text() == expected;
}

// Start and length reach the window unchanged, in the units of its toolkit: the emoji test passes
// 9 for Qt and 8 for GTK to mean the same place. The defaults, -1 and 0, are for tests that need
// no selection.
TestWindow::Options field(const QString &text, int selectionStart = -1, int selectionLength = 0)
{
    TestWindow::Options options;
    options.text = text;
    options.selectionStart = selectionStart;
    options.selectionLength = selectionLength;
    return options;
}

} // namespace

// The tests share one injector and the host it works through, while each opens its own windows,
// which run as separate processes except in injectsIntoOurOwnWindow. Where the clipboard matters,
// a test first puts a known text there, mostly "vorher", injects, waits and then looks at which
// text is left. Tests may switch the accessibility bus off without switching it on again, because
// cleanup does that after each of them.
class TestTextInjection : public QObject
{
    Q_OBJECT

private:
    // Kept beside the injector because lastCopyRestoresAtOnce builds an injector of its own on the
    // same host.
    std::shared_ptr<AtspiFocusedInputHost> m_host;
    std::unique_ptr<TextInjector> m_injector;

    // The window owns the clipboard with this text (and a PNG image when asked).
    bool windowOwnsClipboard(TestWindow &window, const QString &text, bool withImage = false)
    {
        const QString command = withImage ? QStringLiteral("clipboard-text-image ")
                                          : QStringLiteral("clipboard-text ");
        // The command alone is not enough: the injector saves what this process sees, so the new
        // text must have arrived here before a test goes on. Otherwise older contents could be
        // saved and put back.
        return window.command(command + text) && waitForClipboardText(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(AccessibilityBus::isEnabled(), "the test session enables the accessibility bus");
        m_host = std::make_shared<AtspiFocusedInputHost>(
                std::make_shared<WorkspaceActiveApplication>());
        m_injector = std::make_unique<TextInjector>(m_host);
    }

    void cleanup()
    {
        // Runs after failed tests and after each data row too, so a test that returns early with
        // the bus off does not affect the next one.
        AccessibilityBus::setEnabled(true);
        QTest::qWait(700); // no restore of one test may land in the next
    }

    // First of all: the process-wide prompt flag is still clear here.
    void pastesWithoutAccessibility()
    {
        QVERIFY(AccessibilityBus::setEnabled(false));
        TestWindow window;
        QVERIFY(window.start(field(QString())));
        // Gives the clipboard an earlier text that a restore would bring back, so its absence
        // later shows that none took place.
        QVERIFY(windowOwnsClipboard(window, QStringLiteral("vorher")));

        LogCapture log;
        const Outcome outcome = QCoro::waitFor(m_injector->inject(QStringLiteral("Grüße")));
        QCOMPARE(outcome, Outcome::pasteWithoutAccessibility);
        QVERIFY2(window.waitForText(QStringLiteral("Grüße")), qPrintable(window.text()));
        // No restore: the caller tells the user that the text is on the clipboard.
        QTest::qWait(1000);
        QCOMPARE(clipboard()->text(), QStringLiteral("Grüße"));

        // The one request for accessibility switched the bus on and said so; it is not asked again.
        QVERIFY(AtspiFocusedInputHost::accessibilityPromptRequested());
        QVERIFY(AccessibilityBus::isEnabled());
        const QString enabledLine =
                QStringLiteral("[Vexlo.accessibility] Accessibility was off and is now on; "
                               "applications started before now become reachable after a restart");
        QCOMPARE(log.count(enabledLine), 1);
        // The first injection switched the bus on, so it has to go off again. The second injection
        // must then paste without touching it, and the count of log lines stays at 1.
        QVERIFY(AccessibilityBus::setEnabled(false));
        QCOMPARE(QCoro::waitFor(m_injector->inject(QStringLiteral(" nochmal"))),
                 Outcome::pasteWithoutAccessibility);
        QVERIFY(!AccessibilityBus::isEnabled());
        QCOMPARE(log.count(enabledLine), 1);
        QVERIFY(window.waitForText(QStringLiteral("Grüße nochmal")));
    }

    void injectsThroughAccessibility_data()
    {
        QTest::addColumn<bool>("textArea");
        QTest::newRow("line edit") << false;
        QTest::newRow("text area") << true;
    }

    void injectsThroughAccessibility()
    {
        QFETCH(bool, textArea);
        TestWindow window;
        // Start 6 and length 4 select "Welt", the word that the injected text must replace.
        TestWindow::Options options = field(QStringLiteral("Hallo Welt"), 6, 4);
        options.textArea = textArea;
        QVERIFY(window.start(options));
        QVERIFY(windowOwnsClipboard(window, QStringLiteral("vorher"), true));
        // Taken before the injection, so that the image can be compared byte by byte afterwards
        // and not just by its presence.
        const ClipboardContents before = Clipboard::contents(clipboard());
        QVERIFY(before.hasFormat(QStringLiteral("image/png")));

        const Outcome outcome = QCoro::waitFor(m_injector->inject(QStringLiteral("Leute")));
        QCOMPARE(outcome, Outcome::accessibility);
        QVERIFY2(window.waitForText(QStringLiteral("Hallo Leute")), qPrintable(window.text()));
        // The cursor stands right after the inserted word: 6 for its start plus 5 for "Leute"
        // gives 11.
        QCOMPARE(window.state().cursor, 11);

        // Meanwhile the clipboard holds the text, marked for clipboard managers.
        const ClipboardContents during = Clipboard::contents(clipboard());
        // Read without any further wait, while the restore is still pending; 500 ms later the old
        // contents must be back.
        QCOMPARE(QString::fromUtf8(during.data(QStringLiteral("text/plain"))),
                 QStringLiteral("Leute"));
        QVERIFY(during.hasFormat(Clipboard::concealedType()));
        QVERIFY(during.hasFormat(Clipboard::transientType()));
        QCOMPARE(during.data(Clipboard::passwordManagerHintType()), QByteArray("secret"));

        QTest::qWait(500);
        const ClipboardContents after = Clipboard::contents(clipboard());
        QCOMPARE(clipboard()->text(), QStringLiteral("vorher"));
        QCOMPARE(after.data(QStringLiteral("image/png")), before.data(QStringLiteral("image/png")));
        // The marks belong to the injected text. If they stayed, clipboard managers would treat
        // the user's own contents as something to pass over.
        QVERIFY(!after.hasFormat(Clipboard::concealedType()));
    }

    // Qt counts AT-SPI offsets in UTF-16 units, GTK in characters: an emoji before the selection
    // tells them apart.
    void injectsAfterAnEmoji_data()
    {
        QTest::addColumn<bool>("gtk");
        QTest::addColumn<int>("selectionStart");
        // "Hallo " takes 6 units, the emoji 2 and the space 1, so "Welt" starts at 9. Counted in
        // characters the emoji is 1, which gives 8.
        QTest::newRow("Qt") << false << 9;
        QTest::newRow("GTK") << true << 8;
    }

    void injectsAfterAnEmoji()
    {
        QFETCH(bool, gtk);
        QFETCH(int, selectionStart);
        TestWindow window;
        TestWindow::Options options = field(QStringLiteral("Hallo 😀 Welt!"), selectionStart, 4);
        options.gtk = gtk;
        QVERIFY(window.start(options));
        // Makes sure that the offset of this row really selects the word; with a wrong unit the
        // injection below would prove nothing.
        QCOMPARE(window.state().selectedText, QStringLiteral("Welt"));

        QCOMPARE(QCoro::waitFor(m_injector->inject(QStringLiteral("Leute 👋"))),
                 Outcome::accessibility);
        QVERIFY2(window.waitForText(QStringLiteral("Hallo 😀 Leute 👋!")), qPrintable(window.text()));
        // The insertion starts at 9; "Leute " adds 6 and the hand 2, which makes 17. The
        // exclamation mark follows it.
        QTRY_COMPARE(window.state().cursor, 17); // UTF-16 units, right after the waving hand
    }

    void copyDuringDelayIsKept()
    {
        TestWindow window;
        QVERIFY(window.start(field(QStringLiteral("Hallo "))));
        QVERIFY(windowOwnsClipboard(window, QStringLiteral("vorher")));

        QCOMPARE(QCoro::waitFor(m_injector->inject(QStringLiteral("Welt"))), Outcome::accessibility);
        // Another copy is made between the injection and the restore. The restore must notice that
        // the clipboard no longer holds the injected text and leave the newer contents alone.
        QVERIFY(window.command(QStringLiteral("clipboard-text kopiert")));
        QTest::qWait(800);
        QCOMPARE(clipboard()->text(), QStringLiteral("kopiert"));
        QCOMPARE(window.text(), QStringLiteral("Hallo Welt"));
    }

    // At shutdown the last copy of an injector goes while its restore waits: the user's contents
    // are put back at once, not left behind with a coroutine waiting on a timer.
    void lastCopyRestoresAtOnce()
    {
        TestWindow window;
        QVERIFY(window.start(field(QStringLiteral("Hallo "))));
        QVERIFY(windowOwnsClipboard(window, QStringLiteral("vorher")));
        {
            const TextInjector injector(m_host);
            // Both objects stand for the same pending restore. The copy is destroyed first, and
            // the contents go back when the original, then the last one, follows.
            const TextInjector copy = injector;
            QCOMPARE(QCoro::waitFor(copy.inject(QStringLiteral("Welt"))), Outcome::accessibility);
            // Shows that the restore is still pending here; otherwise the check after the block
            // would pass without the destructors doing anything.
            QCOMPARE(clipboard()->text(), QStringLiteral("Welt"));
        }
        // There is no wait and no event loop between the end of the block and this line, so the
        // restore must have happened during destruction.
        QCOMPARE(clipboard()->text(), QStringLiteral("vorher"));
        QCOMPARE(window.text(), QStringLiteral("Hallo Welt"));
    }

    // Accessibility is on in both rows and the field could take an insertion. It is the window
    // class that makes the injector paste.
    void pastesIntoExcludedApplications_data()
    {
        QTest::addColumn<QString>("wmClass");
        QTest::addColumn<bool>("terminalKeys");
        QTest::newRow("blacklisted chat application") << QStringLiteral("slack,Slack") << false;
        QTest::newRow("terminal takes Ctrl+Shift+V") << QStringLiteral("kitty,kitty") << true;
    }

    void pastesIntoExcludedApplications()
    {
        QFETCH(QString, wmClass);
        QFETCH(bool, terminalKeys);
        TestWindow window;
        TestWindow::Options options = field(QString());
        options.wmClass = wmClass;
        options.terminalKeys = terminalKeys;
        QVERIFY(window.start(options));
        QVERIFY(windowOwnsClipboard(window, QStringLiteral("vorher")));

        QCOMPARE(QCoro::waitFor(m_injector->inject(QStringLiteral("Grüße 👋"))), Outcome::pasted);
        QVERIFY2(window.waitForText(QStringLiteral("Grüße 👋")), qPrintable(window.text()));
        // Waits until the paste has been fetched and the restore has followed; the earlier text
        // must then be back.
        QTest::qWait(900);
        QCOMPARE(clipboard()->text(), QStringLiteral("vorher"));
    }

    void rangeInsideAnEmojiIsPasted()
    {
        // The selection ends between the man and the joiner of a family emoji.
        const QString family = QStringLiteral("👨\u200D👩\u200D👧");
        TestWindow window;
        // Length 6 covers "Die " with 4 units and the man with 2, and stops before the joiner.
        // That end lies inside what the user sees as one character.
        QVERIFY(window.start(field(QStringLiteral("Die ") + family, 0, 6)));
        QCOMPARE(window.state().selectedText, QStringLiteral("Die 👨"));

        // The injector gives up the AT-SPI way for such a range and lets the application replace
        // its own selection by a paste. What remains begins with the joiner.
        QCOMPARE(QCoro::waitFor(m_injector->inject(QStringLiteral("Eine"))), Outcome::pasted);
        QVERIFY2(window.waitForText(QStringLiteral("Eine\u200D👩\u200D👧")),
                 qPrintable(window.text()));
    }

    void replacesSelectionThroughAccessibility()
    {
        TestWindow window;
        QVERIFY(window.start(field(QStringLiteral("Hallo Welt"), 6, 4)));
        QVERIFY(windowOwnsClipboard(window, QStringLiteral("vorher")));
        // The text alone would not reveal a clipboard that was set and put back. An unchanged
        // counter shows that it was not touched at all.
        const quint64 changes = ClipboardChangeCounter::shared().count();

        QCOMPARE(QCoro::waitFor(m_injector->replaceSelection(QStringLiteral("Leute"))),
                 Outcome::accessibility);
        QVERIFY(window.waitForText(QStringLiteral("Hallo Leute")));
        QCOMPARE(ClipboardChangeCounter::shared().count(), changes);
        QCOMPARE(clipboard()->text(), QStringLiteral("vorher"));
    }

    void replacesSelectionWithoutAccessibility()
    {
        TestWindow window;
        QVERIFY(window.start(field(QStringLiteral("Hallo Welt"), 6, 4)));
        QVERIFY(AccessibilityBus::setEnabled(false));

        // The caller learns that the replacement may not have arrived; the text stays on the clipboard.
        QCOMPARE(QCoro::waitFor(m_injector->replaceSelection(QStringLiteral("Leute"))),
                 Outcome::pasteWithoutAccessibility);
        QVERIFY(window.waitForText(QStringLiteral("Hallo Leute")));
        QTest::qWait(1000);
        // The text stays although a second has passed: without accessibility no restore follows,
        // just as with inject.
        QCOMPARE(clipboard()->text(), QStringLiteral("Leute"));
    }

    void readsSelectionThroughAccessibility()
    {
        TestWindow window;
        QVERIFY(window.start(field(QStringLiteral("Hallo Welt"), 6, 4)));
        // Reading through AT-SPI must not cost the user a clipboard change, so the counter has to
        // stand still here too.
        const quint64 changes = ClipboardChangeCounter::shared().count();
        QCOMPARE(QCoro::waitFor(m_injector->selectedText()),
                 std::optional<QString>(QStringLiteral("Welt")));
        QCOMPARE(ClipboardChangeCounter::shared().count(), changes);
    }

    void readsSelectionByCopying_data()
    {
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("selection copied") << 4 << std::optional<QString>(QStringLiteral("Welt"));
        // The expected value is an empty optional, not an empty string: no copy arrived, so there
        // is no text to report.
        QTest::newRow("nothing selected") << 0 << std::optional<QString>();
    }

    void readsSelectionByCopying()
    {
        QFETCH(int, selectionLength);
        QFETCH(std::optional<QString>, expected);
        TestWindow window;
        QVERIFY(window.start(field(QStringLiteral("Hallo Welt"), 6, selectionLength)));
        QVERIFY(windowOwnsClipboard(window, QStringLiteral("vorher"), true));
        const QByteArray image = Clipboard::contents(clipboard()).data(QStringLiteral("image/png"));
        // Switched off once the window is up, which leaves the copy keystroke as the way to the
        // selection.
        QVERIFY(AccessibilityBus::setEnabled(false));

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(QCoro::waitFor(m_injector->selectedText()), expected);
        // The copy wait is 0.2 s; a copy that arrives ends it early.
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
        // Without a selection nothing arrives that could end the wait early, so it must run its
        // full length. A shorter time would mean that the injector gave up before a slow
        // application could answer.
        if (!expected)
            QVERIFY(timer.elapsed() >= AtspiFocusedInputHost::copyWaitMs);
        // Checked without a wait: text and image must be back by the time selectedText returns.
        QCOMPARE(clipboard()->text(), QStringLiteral("vorher"));
        QCOMPARE(Clipboard::contents(clipboard()).data(QStringLiteral("image/png")), image);
    }

    // A paste target fetches the clipboard when it likes; the saved contents go back only after
    // it did, and a secret never does.
    void clipboardReturnsOnlyAfterThePaste_data()
    {
        QTest::addColumn<bool>("secret");
        QTest::addColumn<int>("pasteDelayMs"); // <0: the target never fetches
        QTest::addColumn<QString>("fieldText");
        QTest::newRow("target fetches late") << false << 1200 << QStringLiteral("Grüße");
        QTest::newRow("target fetches late, password saved")
                << true << 1200 << QStringLiteral("Grüße");
        QTest::newRow("target never fetches") << false << -1 << QString();
    }

    // The three rows end in three ways. An ordinary text comes back after the late fetch, or after
    // the fallback time when nobody fetches. A saved password does not come back even though the
    // paste was fetched.
    void clipboardReturnsOnlyAfterThePaste()
    {
        QFETCH(bool, secret);
        QFETCH(int, pasteDelayMs);
        QFETCH(QString, fieldText);
        TestWindow window;
        TestWindow::Options options = field(QString());
        options.wmClass = QStringLiteral("slack,Slack"); // pasted, not inserted
        options.pasteDelayMs = pasteDelayMs;
        QVERIFY(window.start(options));
        const QString previous = secret ? QStringLiteral("hunter2") : QStringLiteral("vorher");
        // It is the command that makes the window offer its text as a secret; the text itself
        // carries no mark.
        QVERIFY(window.command(
                (secret ? QStringLiteral("clipboard-secret ") : QStringLiteral("clipboard-text "))
                + previous));
        QVERIFY(waitForClipboardText(previous));

        QCOMPARE(QCoro::waitFor(m_injector->inject(QStringLiteral("Grüße"))), Outcome::pasted);
        if (!fieldText.isEmpty()) {
            QVERIFY2(window.waitForText(fieldText), qPrintable(window.text()));
            if (!secret) {
                QVERIFY(waitForClipboardText(previous));
                return;
            }
        } else {
            // Nobody asked: the text stays until the fallback.
            QTest::qWait(3000);
            QCOMPARE(clipboard()->text(), QStringLiteral("Grüße"));
            // The text was still there after 3 s and may take up to 4 s more to give way, so the
            // fallback has to fall between about 3 and 7 s after the injection.
            QVERIFY(waitForClipboardText(previous, 4000));
            return;
        }
        // Waits half a second past the fallback, so that neither the fetch nor the timer can still
        // bring the password back unnoticed. The injected text stays instead.
        QTest::qWait(int(TextInjector::pasteRestoreFallback.count()) + 500);
        QCOMPARE(clipboard()->text(), QStringLiteral("Grüße"));
    }

    // The text goes to the window that was in front when the insertion began, or nowhere.
    void anotherWindowInFrontGetsNothing_data()
    {
        QTest::addColumn<QString>("wmClass");
        QTest::newRow("through accessibility") << QString();
        QTest::newRow("pasted") << QStringLiteral("slack,Slack");
    }

    void anotherWindowInFrontGetsNothing()
    {
        QFETCH(QString, wmClass);
        TestWindow other;
        TestWindow::Options otherOptions = field(QString());
        otherOptions.title = QStringLiteral("Vexlo Other Window");
        // Started before the target, so that the target, opened second, comes to the front.
        QVERIFY(other.start(otherOptions));
        TestWindow target;
        TestWindow::Options options = field(QStringLiteral("Hallo"));
        options.wmClass = wmClass;
        QVERIFY(target.start(options));
        // The injector takes the window in front as its target. Without this wait it could still
        // pick the other one, and the later change would go unnoticed.
        QTRY_COMPARE(WorkspaceActiveApplication().current().processIdentifier,
                     qint32(target.processId()));

        // The target is slow to answer; meanwhile the other window comes to the front.
        QVERIFY(target.command(QStringLiteral("freeze 800")));
        // The order of events is what counts: the target stops answering for 800 ms, the injection
        // begins, and 50 ms later the other window comes forward while the injector waits. The
        // timer can fire because waitFor keeps the event loop running.
        QTimer::singleShot(50, this, [&other] { other.command(QStringLiteral("activate")); });
        QCOMPARE(QCoro::waitFor(m_injector->inject(QStringLiteral(" Welt"))),
                 Outcome::targetChanged);
        // Outlasts the freeze, so that anything sent to the target by mistake would have been
        // handled before its text is read.
        QTest::qWait(800);
        QCOMPARE(target.text(), QStringLiteral("Hallo"));
        QCOMPARE(other.text(), QString());
        // The text is not lost: it stays on the clipboard, where the user can still paste it.
        QCOMPARE(clipboard()->text(), QStringLiteral(" Welt"));
    }

    void passwordFieldIsRecognised_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("accessibility");
        QTest::addColumn<bool>("recognised");
        QTest::newRow("password field") << true << true << true;
        QTest::newRow("ordinary field") << false << true << false;
        // The role of the field is read through AT-SPI, so with the bus off even a password field
        // gives false. A false therefore does not prove that the field is an ordinary one.
        QTest::newRow("accessibility off") << true << false << false;
    }

    void passwordFieldIsRecognised()
    {
        QFETCH(bool, password);
        QFETCH(bool, accessibility);
        QFETCH(bool, recognised);
        TestWindow window;
        TestWindow::Options options = field(QString());
        options.password = password;
        QVERIFY(window.start(options));
        // Set after the start, so the window comes up under the same conditions in each row and
        // the difference lies in the question alone.
        QVERIFY(AccessibilityBus::setEnabled(accessibility));
        QCOMPARE(QCoro::waitFor(m_injector->isPasswordFieldFocused()), recognised);
    }

    // In a terminal Ctrl+C interrupts the job in front: terminals the list does not know are
    // recognised by their accessible role or their name and get Ctrl+Shift+C.
    void unknownTerminalsGetTheirCopyKeys_data()
    {
        QTest::addColumn<QString>("wmClass");
        QTest::addColumn<bool>("terminalRole");
        QTest::addColumn<bool>("accessibility");
        QTest::newRow("accessible terminal role")
                << QStringLiteral("vexlo-shell,VexloShell") << true << true;
        // With the bus off the role cannot be asked for, so in this row and the next the window
        // class has to decide.
        QTest::newRow("listed") << QStringLiteral("lxterminal,Lxterminal") << false << false;
        QTest::newRow("named like one") << QStringLiteral("foo-term,Foo-term") << false << false;
    }

    void unknownTerminalsGetTheirCopyKeys()
    {
        QFETCH(QString, wmClass);
        QFETCH(bool, terminalRole);
        QFETCH(bool, accessibility);
        TestWindow window;
        TestWindow::Options options = field(QStringLiteral("Hallo Welt"), 6, 4);
        options.wmClass = wmClass;
        options.terminalKeys = true;
        options.terminalRole = terminalRole;
        QVERIFY(window.start(options));
        QVERIFY(AccessibilityBus::setEnabled(accessibility));
        QCOMPARE(QCoro::waitFor(m_injector->selectedText()),
                 std::optional<QString>(QStringLiteral("Welt")));
    }

    // Nothing pasted into a terminal runs on its own: line breaks and control characters go.
    void terminalGetsOneLine()
    {
        TestWindow window;
        TestWindow::Options options = field(QString());
        options.wmClass = QStringLiteral("vexlo-shell,VexloShell");
        options.terminalKeys = true;
        options.terminalRole = true;
        QVERIFY(window.start(options));
        // The line break and the escape character after "eins" leave one space between them, the
        // printable "[A" stays, and the last line break becomes a space as well. So no Enter
        // reaches the shell.
        QCOMPARE(QCoro::waitFor(m_injector->inject(QStringLiteral("echo eins\n\x1b[Aecho zwei\n"))),
                 Outcome::pasted);
        QVERIFY2(window.waitForText(QStringLiteral("echo eins [Aecho zwei ")),
                 qPrintable(window.text()));
    }

    // Our own windows answer AT-SPI on our main thread, which must stay free while we ask.
    void injectsIntoOurOwnWindow()
    {
        QWidget window;
        auto *edit = new QLineEdit(QStringLiteral("Hallo "), &window);
        edit->setAccessibleName(QStringLiteral("own field"));
        window.resize(300, 60);
        window.show();
        window.activateWindow();
        edit->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(edit->hasFocus());
        // The injector chooses its target by the active application, so the X server must already
        // report our process, not just Qt's own idea of focus.
        QTRY_COMPARE(WorkspaceActiveApplication().current().processIdentifier,
                     qint32(QCoreApplication::applicationPid()));
        // Moves the cursor to the end without selecting, so that the injected text is appended and
        // replaces nothing.
        edit->end(false);

        QCOMPARE(QCoro::waitFor(m_injector->inject(QStringLiteral("Welt"))), Outcome::accessibility);
        QCOMPARE(edit->text(), QStringLiteral("Hallo Welt"));
        // The 6 characters of "Hallo " plus 4 for "Welt" put the cursor at 10.
        QCOMPARE(edit->cursorPosition(), 10);
    }

    void hungApplicationDoesNotFreezeUs()
    {
        TestWindow window;
        QVERIFY(window.start(field(QStringLiteral("Hallo"))));
        // Longer than the 3 s the injection may take below, so the injector has to give up on the
        // window before it answers again.
        QVERIFY(window.command(QStringLiteral("freeze 4000")));

        // A timer on our main thread keeps firing while the injector waits for the hung window.
        QElapsedTimer sinceTick;
        sinceTick.start();
        // The longest time between two ticks, normally near the interval of 20 ms. A call that
        // blocked the main thread for a second would show up as a gap of about 1000.
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setInterval(20);
        connect(&ticker, &QTimer::timeout, this,
                [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
        ticker.start();
        QElapsedTimer timer;
        timer.start();
        const Outcome outcome = QCoro::waitFor(m_injector->inject(QStringLiteral(" Welt")));
        const qint64 elapsed = timer.elapsed();
        ticker.stop();

        // Without an answer over AT-SPI the injector falls back to a paste, which does not need
        // the window to reply at once.
        QCOMPARE(outcome, Outcome::pasted);
        QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
        QVERIFY2(longestGap < 300, qPrintable(QString::number(longestGap)));
    }
};

// Clipboard, native windows and the line edit need a full widget application, unlike tests that
// get by with the core one.
QTEST_MAIN(TestTextInjection)
#include "TestTextInjection.moc"
