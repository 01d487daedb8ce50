// The selection capture against a real X11 client: the selection read over AT-SPI (or by a copy
// keystroke) and trimmed, and nothing tried at all without accessibility.

#include "AwaitTask.h"
#include "TestWindow.h"

#include "core/selection/SelectionCaptureError.h"
#include "core/selection/SelectionCaptureService.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/atspi/AtspiFocusedInputHost.h"
#include "platform/desktop/ClipboardChangeCounter.h"
#include "platform/x11/WorkspaceActiveApplication.h"
#include "support/Localization.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

// Checks the selection capture for its three outcomes: the trimmed text, the error for nothing
// selected and the error for missing accessibility. One capture service is built at the start and
// reused, while each test starts its own window, awaits captureSelectedText() and compares the
// value or the typed error. The accessibility switch is shared by the tests, so the one that turns
// it off relies on cleanup() to turn it on again.
class TestSelectionCapture : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SelectionCaptureService> m_capture;

    static TestWindow::Options area(const QString &text, int selectionStart, int selectionLength)
    {
        TestWindow::Options options;
        options.textArea = true;
        options.text = text;
        options.selectionStart = selectionStart;
        options.selectionLength = selectionLength;
        return options;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(AccessibilityBus::isEnabled(), "the test session enables the accessibility bus");
        m_capture = std::make_unique<SelectionCaptureService>(
                TextInjector(std::make_shared<AtspiFocusedInputHost>(
                        std::make_shared<WorkspaceActiveApplication>())));
    }

    // Runs after each test and data row, also when a failed check has left the test early, so
    // accessibility does not stay off for the next one.
    void cleanup() { AccessibilityBus::setEnabled(true); }

    void givesTheTrimmedSelection()
    {
        const QString text = QStringLiteral("  Hallo Welt \n");
        TestWindow window;
        QVERIFY(window.start(area(text, 0, int(text.size()))));
        // The window must really hold the blanks and the line break as selected, or the comparison
        // below would prove nothing about trimming.
        QCOMPARE(window.state().selectedText, text);

        const auto captured = awaitTask(m_capture->captureSelectedText());
        QVERIFY2(captured.succeeded(), qPrintable(captured.errorText()));
        QCOMPARE(*captured.value, QStringLiteral("Hallo Welt"));
    }

    void refusesAnEmptySelection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");

        QTest::newRow("nothing selected") << QStringLiteral("Hallo Welt") << 5 << 0;
        // Offset 5 is just behind "Hallo"; the five characters are two blanks, the line break, a
        // blank and a no-break space, so "Welt" stays outside. Trimming must count the no-break
        // space as blank too.
        QTest::newRow("only blanks and a line break selected")
                << QStringLiteral("Hallo  \n \u00A0Welt") << 5 << 5;
    }

    void refusesAnEmptySelection()
    {
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        TestWindow window;
        QVERIFY(window.start(area(text, selectionStart, selectionLength)));

        const auto captured = awaitTask(m_capture->captureSelectedText());
        QCOMPARE(captured.errorAs<SelectionCaptureError>(), SelectionCaptureError::noSelection());
        QCOMPARE(captured.errorAs<SelectionCaptureError>()->userText(),
                 Lni(QStringLiteral("error.selection.notext")));
    }

    // Without accessibility nothing is tried: no copy keystroke, the clipboard untouched, and
    // accessibility stays off.
    void triesNothingWithoutAccessibility()
    {
        TestWindow window;
        // Offset 6 and length 4 select "Welt", so the error below cannot come from an empty
        // selection.
        QVERIFY(window.start(area(QStringLiteral("Hallo Welt"), 6, 4)));
        const int keysBefore = window.state().keyPresses;
        QVERIFY(AccessibilityBus::setEnabled(false));
        // Read after the window has started and accessibility is off, so that a difference later
        // can be laid to the capture.
        const quint64 changes = ClipboardChangeCounter::shared().count();

        const auto captured = awaitTask(m_capture->captureSelectedText());
        QCOMPARE(captured.errorAs<SelectionCaptureError>(),
                 SelectionCaptureError::accessibilityMissing());
        QCOMPARE(captured.errorAs<SelectionCaptureError>()->userText(),
                 Lni(QStringLiteral("error.selection.nopermission")));

        QTest::qWait(500); // a keystroke would have reached the window by now
        QCOMPARE(window.state().keyPresses, keysBefore);
        QCOMPARE(ClipboardChangeCounter::shared().count(), changes);
        QVERIFY(!AccessibilityBus::isEnabled());
    }
};

QTEST_MAIN(TestSelectionCapture)
#include "TestSelectionCapture.moc"
