// The improve assistant over the real post-processor, whose Ollama endpoint is a loopback
// server, and the real capture and replacement in a separate X11 window.

#include "AwaitTask.h"
#include "ChatCompletionsWire.h"
#include "LoopbackHttpServer.h"
#include "TestWindow.h"

#include "core/llm/LLMPostProcessor.h"
#include "core/selection/SelectionCaptureService.h"
#include "core/selection/improve/SelectionImproveController.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/atspi/AtspiFocusedInputHost.h"
#include "platform/x11/WorkspaceActiveApplication.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QTest>

using Kind = SelectionImproveState::Kind;

// Drives the improve controller from capture through the model's answer to the replaced text, and
// compares the states it publishes, the request the server received and the text left in the
// window. The settings point the post-processor at the loopback server before it is built; it and
// the capture service then serve the whole run, while init() makes a new controller for each test.
// A handler on stateChanged records the states together with the field's text. Answers must be
// queued before the trigger, and startWindow() must register the window for its text to be
// recorded.
class TestSelectionImproveController : public QObject
{
    Q_OBJECT

private:
    SettingsStore &m_settings = SettingsStore::standard();
    QNetworkAccessManager m_network;
    LoopbackHttpServer m_server;
    std::unique_ptr<LLMPostProcessor> m_postProcessor;
    // One injector serves both ends of a run: the capture service is built from it and the
    // controller gets it for the replacement.
    TextInjector m_injector{std::make_shared<AtspiFocusedInputHost>(
            std::make_shared<WorkspaceActiveApplication>())};
    std::unique_ptr<SelectionCaptureService> m_capture;
    // Made by init() and dropped by cleanup(). It is declared after the network, post-processor,
    // injector and capture service, so it is also destroyed before them.
    std::unique_ptr<SelectionImproveController> m_controller;
    // Every state the controller published, and what the field held at that moment.
    QList<SelectionImproveState> m_states;
    // Filled in step with m_states: the entry at one index is the field's text at the state of the
    // same index, or an empty string while no window is registered.
    QStringList m_fieldTexts;
    // Not owned: points to a window on the running test's stack. init() sets it back to null
    // before the next controller is connected.
    TestWindow *m_window = nullptr;

    bool startWindow(TestWindow &window, const QString &text)
    {
        // Registered before the start, so the stateChanged handler can read the field from the
        // first state on.
        m_window = &window;
        return window.start(TestWindow::allSelected(text));
    }

    // Reduces the recorded states to their kinds, so a test can compare the whole sequence at
    // once; a missing, repeated or additional state then fails it.
    QList<Kind> kinds() const
    {
        QList<Kind> result;
        for (const SelectionImproveState &state : m_states)
            result.append(state.kind());
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(AccessibilityBus::isEnabled(), "the test session enables the accessibility bus");
        QVERIFY(m_server.start());
        m_settings.setValue(QStringLiteral("llm_provider_improve"), QStringLiteral("ollama"));
        // The base address ends in /v1 and leads to the loopback server, whose port is known only
        // once it has started.
        m_settings.setValue(QStringLiteral("llm_base_url_ollama"),
                            m_server.url(QStringLiteral("/v1")).toString());
        m_postProcessor =
                std::make_unique<LLMPostProcessor>(m_network, IntelligenceSettings(m_settings));
        m_capture = std::make_unique<SelectionCaptureService>(m_injector);
    }

    void init()
    {
        // The tests compare absolute request counts, so requests and unused answers of the
        // previous test must be gone.
        m_server.clear();
        m_states.clear();
        m_fieldTexts.clear();
        m_window = nullptr;
        // An absent prompt is the starting point of each test; the rows of replacesTheSelection()
        // that need one set it afterwards.
        m_settings.remove(QStringLiteral("selection_improve_prompt"));
        SettingsStore *store = &m_settings;
        // The prompt is handed over as a function, not as a value, so a setting written after
        // init() still reaches the run. The lambda copies the pointer, because the local variable
        // ends with init().
        m_controller = std::make_unique<SelectionImproveController>(
                *m_capture, *m_postProcessor, m_injector,
                [store] { return store->string(QStringLiteral("selection_improve_prompt")); });
        connect(m_controller.get(), &SelectionImproveController::stateChanged, this, [this] {
            m_states.append(m_controller->state());
            m_fieldTexts.append(m_window ? m_window->text() : QString());
        });
    }

    void cleanup()
    {
        // The controller goes first, so the wait below, which runs the event loop, records no
        // further states.
        m_controller.reset();
        AccessibilityBus::setEnabled(true);
        QTest::qWait(700); // no clipboard restore of one test may land in the next
    }

    void replacesTheSelection_data()
    {
        // A QVariant can tell an absent setting from a blank one, which a plain string could not.
        QTest::addColumn<QVariant>("prompt"); // none: the setting is absent
        QTest::addColumn<QString>("instruction");

        const QString builtIn = SelectionImproveController::builtInInstruction();
        QTest::newRow("no prompt: the built-in instruction") << QVariant() << builtIn;
        // A prompt of nothing but blanks and a line break counts as no prompt, so the model is not
        // sent an empty instruction.
        QTest::newRow("blank prompt: the built-in instruction")
                << QVariant(QStringLiteral(" \n ")) << builtIn;
        QTest::newRow("own prompt, trimmed") << QVariant(QStringLiteral("  Mach es kürzer.\n"))
                                             << QStringLiteral("Mach es kürzer.");
    }

    void replacesTheSelection()
    {
        QFETCH(QVariant, prompt);
        QFETCH(QString, instruction);
        // The row without a prompt leaves the setting removed, as init() left it.
        if (prompt.isValid())
            m_settings.setValue(QStringLiteral("selection_improve_prompt"), prompt);
        TestWindow window;
        QVERIFY(startWindow(window, QStringLiteral("hallo welt wie gehts")));
        // The answer carries a line break at both ends, which must reach neither the published
        // result nor the field.
        m_server.enqueue(
                ChatCompletionsWire::answer(QStringLiteral("\nHallo Welt, wie geht's?\n")));

        QCOMPARE(m_controller->state(), SelectionImproveState::idle());
        QVERIFY(awaitTask(m_controller->improveSelection()).succeeded());

        // The exact sequence: one capture, one request phase, one replacement, and no idle or
        // error in between.
        QCOMPARE(kinds(), (QList<Kind>{Kind::capturing, Kind::improving, Kind::replaced}));
        QCOMPARE(m_controller->state(),
                 SelectionImproveState::replaced({QStringLiteral("hallo welt wie gehts"),
                                                  QStringLiteral("Hallo Welt, wie geht's?")}));
        // The field held the answer by the time the replacement was published.
        QCOMPARE(m_fieldTexts.last(), QStringLiteral("Hallo Welt, wie geht's?"));

        QCOMPARE(m_server.requestCount(), 1);
        const QString sent = ChatCompletionsWire::prompt(m_server.requests().constFirst());
        // The prompt must hold the instruction, a blank line and the selection between two lines
        // of dashes. The row with its own prompt thus gives "BEFEHL: Mach es kürzer." followed by
        // the text block.
        QVERIFY2(sent.contains(QStringLiteral("BEFEHL: ") + instruction
                               + QStringLiteral("\n\nTEXT:\n---\nhallo welt wie gehts\n---")),
                 qPrintable(sent));
    }

    void theBuiltInInstructionIsOneLineOf660Bytes()
    {
        const QString instruction = SelectionImproveController::builtInInstruction();
        // Counted in UTF-8 bytes, not characters: an "ä" takes two and the long dash three, so
        // size() of the QString itself would be smaller.
        QCOMPARE(instruction.toUtf8().size(), 660);
        QVERIFY(!instruction.contains(QLatin1Char('\n')));
        QVERIFY(instruction.startsWith(QStringLiteral("Verbessere diesen Text. Behalte")));
        QVERIFY(instruction.contains(QStringLiteral("englischer bleibt englisch \u2014 nicht")));
        QVERIFY(instruction.endsWith(QStringLiteral("ändere so wenig wie möglich.")));
    }

    void leavesTheSelectionAlone_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<SelectionImproveState>("outcome");

        // The blank lines around the answer are trimmed before the comparison, which leaves "same
        // text" on both sides.
        QTest::newRow("the same text between blank lines")
                << QStringLiteral("same text") << QStringLiteral("\n\nsame text\n")
                << SelectionImproveState::unchanged();
        // The selection has "ü" as one character, the answer as "u" followed by the combining mark
        // U+0308. Both read the same, but a plain string comparison would find a change and
        // replace the text.
        QTest::newRow("the same text, composed differently")
                << QStringLiteral("Grüße") << QStringLiteral("Gru\u0308ße")
                << SelectionImproveState::unchanged();
        // A blank answer is an error, not a replacement, which would wipe out the user's
        // selection.
        QTest::newRow("only blanks")
                << QStringLiteral("same text") << QStringLiteral(" \n ")
                << SelectionImproveState::error(Lni(QStringLiteral("error.llm.empty")));
    }

    void leavesTheSelectionAlone()
    {
        QFETCH(QString, selection);
        QFETCH(QString, answer);
        QFETCH(SelectionImproveState, outcome);
        TestWindow window;
        QVERIFY(startWindow(window, selection));
        m_server.enqueue(ChatCompletionsWire::answer(answer));

        QVERIFY(awaitTask(m_controller->improveSelection()).succeeded());
        QCOMPARE(kinds(), (QList<Kind>{Kind::capturing, Kind::improving, outcome.kind()}));
        QCOMPARE(m_controller->state(), outcome);
        // Leaves time for a late paste to arrive, so the check below also catches a replacement
        // that follows the final state.
        QTest::qWait(300);
        QCOMPARE(window.text(), selection);
    }

    // A failure is shown, and the next trigger starts a new run at once.
    void aFailureIsShownAndTheNextTriggerRuns()
    {
        TestWindow window;
        QVERIFY(startWindow(window, QStringLiteral("hallo")));
        m_server.enqueue(LoopbackHttpServer::Response::json("{\"error\": \"overloaded\"}", 500));
        // The task succeeds although the request fails: the controller reports a failure through
        // its state, not through the task.
        QVERIFY(awaitTask(m_controller->improveSelection()).succeeded());
        QCOMPARE(m_controller->state().kind(), Kind::error);
        QVERIFY(!m_controller->state().message().isEmpty());
        QCOMPARE(window.text(), QStringLiteral("hallo"));

        // The state is still the error here; the trigger must work without going back to idle
        // first.
        m_server.enqueue(ChatCompletionsWire::answer(QStringLiteral("Hallo!")));
        QVERIFY(awaitTask(m_controller->improveSelection()).succeeded());
        QCOMPARE(m_controller->state().kind(), Kind::replaced);
        QVERIFY(window.waitForText(QStringLiteral("Hallo!")));
        // One request for each trigger, so the 500 was not retried in the background.
        QCOMPARE(m_server.requestCount(), 2);
    }

    void nothingSelectedAsksNoModel()
    {
        TestWindow window;
        TestWindow::Options options;
        options.text = QStringLiteral("hallo");
        // Started directly and without a selection, so m_window stays null and the recorded field
        // texts are empty.
        QVERIFY(window.start(options));

        QVERIFY(awaitTask(m_controller->improveSelection()).succeeded());
        QCOMPARE(m_controller->state(),
                 SelectionImproveState::error(Lni(QStringLiteral("error.selection.notext"))));
        QCOMPARE(m_server.requestCount(), 0);
    }

    // Closing the panel sets the state to idle while the model still works; a trigger then must
    // not start a second run that replaces text too.
    void aTriggerDuringARunIsIgnoredWhateverTheState()
    {
        TestWindow window;
        QVERIFY(startWindow(window, QStringLiteral("hallo welt")));
        LoopbackHttpServer::Response slow =
                ChatCompletionsWire::answer(QStringLiteral("Hallo Welt."));
        // Holds the first run in its improving state long enough for the state change and the
        // second trigger below.
        slow.delayMs = 1500;
        m_server.enqueue(slow);
        // Bait for a second run: if one started, it would take this answer, raise the request
        // count to 2 and could change the field again.
        m_server.enqueue(ChatCompletionsWire::answer(QStringLiteral("zweite Antwort")));

        const auto first = startTask(m_controller->improveSelection());
        QTRY_COMPARE(m_controller->state().kind(), Kind::improving);
        m_controller->setState(SelectionImproveState::idle());
        // An ignored trigger still ends as a succeeded task, and leaves the state at idle instead
        // of publishing a capture.
        const auto second = awaitTask(m_controller->improveSelection());
        QVERIFY(second.succeeded());
        QCOMPARE(m_controller->state(), SelectionImproveState::idle());

        // Setting the state to idle does not cancel the first run: it still receives its answer,
        // replaces the text and publishes that.
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 10000);
        QCOMPARE(m_controller->state().kind(), Kind::replaced);
        QVERIFY(window.waitForText(QStringLiteral("Hallo Welt.")));
        QTest::qWait(300);
        QCOMPARE(window.text(), QStringLiteral("Hallo Welt."));
        QCOMPARE(m_server.requestCount(), 1);
        // The idle in the middle comes from setState() above; a second capturing entry would
        // betray a second run.
        QCOMPARE(kinds(),
                 (QList<Kind>{Kind::capturing, Kind::improving, Kind::idle, Kind::replaced}));
    }

    // Accessibility went away between the capture and the replacement: the answer was pasted and
    // stays on the clipboard, which the user is told instead of a replacement.
    void aPasteWithoutAccessibilityIsNoReplacement()
    {
        TestWindow window;
        QVERIFY(startWindow(window, QStringLiteral("hallo welt")));
        LoopbackHttpServer::Response slow =
                ChatCompletionsWire::answer(QStringLiteral("Hallo Welt."));
        slow.delayMs = 800;
        m_server.enqueue(slow);

        const auto run = startTask(m_controller->improveSelection());
        QTRY_COMPARE(m_controller->state().kind(), Kind::improving);
        // The improving state means the capture is over, so only the replacement meets the missing
        // accessibility. The delay of 800 ms keeps the answer back until the switch is off.
        QVERIFY(AccessibilityBus::setEnabled(false));
        QTRY_VERIFY_WITH_TIMEOUT(run->done, 10000);

        QCOMPARE(m_controller->state(),
                 SelectionImproveState::error(
                         QStringLiteral("Accessibility fehlt. Paste wurde versucht, Ergebnis "
                                        "bleibt im Clipboard.")));
        // The paste goes through the X server, and the window asks us for the clipboard.
        QVERIFY2(window.waitForText(QStringLiteral("Hallo Welt."), 15000),
                 qPrintable(window.text()));
        // Longer than the 700 ms that cleanup() allows for a clipboard restore, so a restore would
        // have removed the answer by now.
        QTest::qWait(1000);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Hallo Welt."));
    }
};

QTEST_MAIN(TestSelectionImproveController)
#include "TestSelectionImproveController.moc"
