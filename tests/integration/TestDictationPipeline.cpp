// The live dictation pipeline over the real desktop: the frontmost window, the clipboard, the
// process tree of a terminal, the session's microphone and a test window to type into. Only the
// recogniser and the language model are scripted.

#include "AwaitTask.h"
#include "RecordingVoiceActivityDetector.h"
#include "ScriptedLLMPostProcessor.h"
#include "ScriptedSTTBackend.h"
#include "TestMicrophone.h"
#include "TestWindow.h"
#include "core/text/DictionaryStore.h"
#include "core/dictation/LiveDictationPipeline.h"
#include "core/llm/CleanupPrompt.h"
#include "core/stt/STTPipeline.h"
#include "platform/atspi/AtspiFocusedInputHost.h"
#include "platform/audio/EngineAudioSource.h"
#include "platform/audio/SndfileAudioFileWriter.h"
#include "platform/x11/WorkspaceActiveApplication.h"
#include "support/SettingsStore.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives one LiveDictationPipeline through clean-up, context gathering, silence detection,
// capture, recognition and typing. initTestCase builds the pipeline and its collaborators once,
// and the tests share them, so settings, dictionary entries and the scripted answer stay in force
// until another test changes them. Prompts are checked from the outside: cleanupPrompt runs a
// clean-up and fetches what the scripted model recorded, and block cuts one tagged section out of
// it. Qt Test runs the private slots in order of declaration, once per row where a matching _data
// slot exists.
void setClipboard(const QString &text, const QList<std::pair<QString, QByteArray>> &markers = {})
{
    // The clipboard takes ownership of this object in setMimeData, so it must not be deleted here
    // or reused for a second call.
    auto *data = new QMimeData;
    data->setText(text);
    for (const auto &[format, bytes] : markers)
        data->setData(format, bytes);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

// Returns what stands between the line with the opening tag and the line with the closing one. For
// tag A in "<A>\nx\n</A>", start is 0, open has 4 characters and end is 5, so mid(4, 1) gives "x".
// An absent block gives "<missing>", which keeps it distinct from a block that is present but
// empty.
QString block(const QString &prompt, const QString &tag)
{
    const QString open = QLatin1Char('<') + tag + QStringLiteral(">\n");
    const QString close = QStringLiteral("\n</") + tag + QLatin1Char('>');
    const qsizetype start = prompt.indexOf(open);
    const qsizetype end = prompt.indexOf(close, start);
    // A start of -1 also goes into the search for the closing tag, where it means the last
    // character, so start has to be tested here as well as end.
    if (start < 0 || end < 0)
        return QStringLiteral("<missing>");
    return prompt.mid(start + open.size(), end - start - open.size());
}

} // namespace

class TestDictationPipeline : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last: the directory with the settings file outlives the
    // store that uses it.
    QTemporaryDir m_directory;
    std::unique_ptr<SettingsStore> m_settings;
    // Shared with the text injector's input host; the tests also query it to learn which window
    // the pipeline should see.
    std::shared_ptr<WorkspaceActiveApplication> m_activeApp;
    std::unique_ptr<EngineAudioSource> m_audioSource;
    // Both detectors are handed to the capture module, and the tests read back the configuration
    // and the frames that reached them.
    RecordingVoiceActivityDetector m_rmsDetector;
    RecordingVoiceActivityDetector m_sileroDetector;
    std::unique_ptr<AudioCaptureModule> m_capture;
    // Shared with the STT pipeline, so a test can set the next transcript and afterwards ask which
    // recording arrived.
    std::shared_ptr<ScriptedSTTBackend> m_recogniser;
    std::unique_ptr<STTPipeline> m_sttPipeline;
    std::unique_ptr<ScriptedLLMPostProcessor> m_llm;
    std::unique_ptr<DictionaryStore> m_dictionary;
    // Declared after the objects passed to its constructor, so it is destroyed before them.
    std::unique_ptr<LiveDictationPipeline> m_pipeline;

    // Runs a clean-up and returns the prompt the scripted model saw. The run count must rise by
    // exactly one; otherwise the last run could be an older test's prompt, so a null string is
    // returned instead. block turns that into "<missing>", so comparisons with an empty block fail
    // too.
    QString cleanupPrompt(const QString &text, DictationStyle style = DictationStyle::none)
    {
        const int before = m_llm->runs().size();
        const auto outcome = awaitTask(m_pipeline->cleanup(text, style));
        if (!outcome.succeeded() || m_llm->runs().size() != before + 1)
            return QString();
        return m_llm->runs().last().prompt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_settings =
                std::make_unique<SettingsStore>(m_directory.filePath(QStringLiteral("Vexlo.json")));
        // The terminal check keeps its answer for 5 s; the test that needs it switches it on.
        m_settings->setValue(QStringLiteral("claude_code_mode_enabled"), false);
        // The other three backend slots below are null, so this choice has to lead to the scripted
        // recogniser; recordsRecognisesAndDelivers confirms it through lastRecording.
        m_settings->setValue(QStringLiteral("stt_provider"), QStringLiteral("whisper-cli"));
        m_activeApp = std::make_shared<WorkspaceActiveApplication>();
        const SpeechSettings speech(*m_settings);
        // The device is looked up when the source calls the lambda, not fixed at construction.
        m_audioSource =
                std::make_unique<EngineAudioSource>([speech] { return speech.inputDeviceUID(); });
        m_capture = std::make_unique<AudioCaptureModule>(*m_audioSource, std::function<bool()>(),
                                                         m_rmsDetector, m_sileroDetector,
                                                         &SndfileAudioFileWriter::create);
        m_recogniser = std::make_shared<ScriptedSTTBackend>(QStringLiteral("cli"),
                                                            std::make_shared<QStringList>());
        m_sttPipeline = std::make_unique<STTPipeline>(
                speech, STTPipeline::Backends{nullptr, nullptr, m_recogniser, nullptr});
        m_llm = std::make_unique<ScriptedLLMPostProcessor>(*m_settings);
        m_dictionary = std::make_unique<DictionaryStore>(DictationSettings(*m_settings));
        m_pipeline = std::make_unique<LiveDictationPipeline>(
                speech, DictationSettings(*m_settings), IntelligenceSettings(*m_settings),
                *m_capture, *m_sttPipeline, *m_llm,
                TextInjector(std::make_shared<AtspiFocusedInputHost>(m_activeApp)), *m_dictionary,
                *m_activeApp);
    }

    // Level, vocabulary, clipboard and window, gathered at the moment of the clean-up.
    void cleanupGathersItsContext()
    {
        TestWindow window;
        QVERIFY(window.start());
        // Taken while the test window is open, because name and identifier go into the expected
        // window block further down.
        const ActiveApplicationSnapshot front = m_activeApp->current();
        QVERIFY(front.localizedName && front.bundleIdentifier);
        m_settings->setValue(QStringLiteral("cleanup_aggressiveness"), QStringLiteral("high"));
        m_settings->setValue(QStringLiteral("include_clipboard_context"), true);
        m_dictionary->add(QStringLiteral("Kübernetes"), QStringLiteral("Kubernetes"));
        // 5000 characters, the first of them a flag of two code points each.
        const QString flag = QStringLiteral("🇩🇪");
        // The leading blanks must be trimmed before the text is cut; otherwise they would use up
        // part of the limit and the expected text would not match.
        QString longText = QStringLiteral("  \n");
        for (int index = 0; index < 10; ++index)
            longText += flag;
        longText += QString(4990, QLatin1Char('x'));
        setClipboard(longText);

        const QString prompt = cleanupPrompt(QStringLiteral("  das Meeting mit Kübernetes \n"));
        // The expected clipboard part is 10 flags and 1990 letters, 2000 characters as a reader
        // counts them. Counting UTF-16 units or code points instead would keep fewer letters. The
        // dictated text is expected without its outer blanks.
        QCOMPARE(prompt,
                 CleanupPrompt::build(QStringLiteral("das Meeting mit Kübernetes"),
                                      DictationStyle::none, CleanupLevel::high,
                                      LLMTargetContext::general, QString(),
                                      m_dictionary->llmVocabularyContext(),
                                      flag.repeated(10) + QString(1990, QLatin1Char('x')),
                                      QStringLiteral("App: %1\nBundle-ID: %2")
                                              .arg(*front.localizedName, *front.bundleIdentifier)));
        // The expected prompt uses the dictionary's own output, so an empty vocabulary on both
        // sides would still compare equal; this line rules that out.
        QVERIFY(!block(prompt, QStringLiteral("CUSTOM_VOCABULARY")).isEmpty());
        // Each flag is two code points of two UTF-16 units, so the block measures 10 * 4 + 1990 =
        // 2030 units although it holds 2000 visible characters.
        QCOMPARE(block(prompt, QStringLiteral("CLIPBOARD_CONTEXT")).size(), 10 * 4 + 1990);
    }

    // The clipboard reaches the prompt only when switched on, not blank, and not a secret that a
    // password manager marked.
    void clipboardContext_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("markerFormat");
        QTest::addColumn<QByteArray>("markerValue");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << true << QStringLiteral(" kubectl get pods\n") << QString()
                              << QByteArray() << QStringLiteral("kubectl get pods");
        QTest::newRow("switched off")
                << false << QStringLiteral("kubectl") << QString() << QByteArray() << QString();
        QTest::newRow("blank") << true << QStringLiteral(" \n\t") << QString() << QByteArray()
                               << QString();
        // This format withholds the text because of its value; the row "other hint" uses the same
        // format with another value and lets the text through.
        QTest::newRow("password manager")
                << true << QStringLiteral("hunter2") << QStringLiteral("x-kde-passwordManagerHint")
                << QByteArray("secret") << QString();
        // Here the presence of the format is enough: its data is empty and the text is still
        // withheld.
        QTest::newRow("concealed")
                << true << QStringLiteral("hunter2")
                << QStringLiteral("org.nspasteboard.ConcealedType") << QByteArray() << QString();
        QTest::newRow("other hint")
                << true << QStringLiteral("hunter2") << QStringLiteral("x-kde-passwordManagerHint")
                << QByteArray("public") << QStringLiteral("hunter2");
    }
    void clipboardContext()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        QFETCH(QString, markerFormat);
        QFETCH(QByteArray, markerValue);
        QFETCH(QString, expected);
        m_settings->setValue(QStringLiteral("include_clipboard_context"), enabled);
        QList<std::pair<QString, QByteArray>> markers;
        if (!markerFormat.isEmpty())
            markers.append({markerFormat, markerValue});
        setClipboard(text, markers);
        // Withheld text has to come back as no value at all, not as an empty string.
        QCOMPARE(m_pipeline->clipboardContext(),
                 expected.isEmpty() ? std::nullopt : std::optional<QString>(expected));
        // The prompt keeps the block in either case. With no context it must be empty rather than
        // absent, since block would report an absent one as "<missing>".
        QCOMPARE(block(cleanupPrompt(QStringLiteral("hallo")), QStringLiteral("CLIPBOARD_CONTEXT")),
                 expected);
    }

    void nothingInFrontGivesAnEmptyWindowBlock()
    {
        // The desktop may need a moment to report that no window is in front, which shows as
        // process identifier -1; reading the context earlier could still pick up a window that is
        // closing.
        QVERIFY(QTest::qWaitFor([&] { return m_activeApp->current().processIdentifier == -1; },
                                5000));
        QCOMPARE(m_pipeline->currentWindowContext(), QString());
        QCOMPARE(block(cleanupPrompt(QStringLiteral("hallo")),
                       QStringLiteral("CURRENT_WINDOW_CONTEXT")),
                 QString());
    }

    // The voice agent's road through the pipeline: the answer comes back as the agent's.
    void wakePhraseGetsTheAgentsAnswer()
    {
        m_settings->setValue(QStringLiteral("voice_agent_enabled"), true);
        m_llm->setAnswer(QStringLiteral("Es ist 14:30 Uhr."));
        const auto outcome = awaitTask(m_pipeline->cleanup(
                QStringLiteral("Hey Quib, wie spät ist es"), DictationStyle::casual));
        // Setting and answer are put back before the first check, because a failing QVERIFY leaves
        // the function at once and the later tests would then run with the agent switched on.
        m_settings->setValue(QStringLiteral("voice_agent_enabled"), false);
        m_llm->setAnswer(QStringLiteral("cleaned"));
        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, CleanupOutcome::agentAnswer(QStringLiteral("Es ist 14:30 Uhr.")));
        QCOMPARE(m_llm->runs().last().task, LLMTask::agent);
        // Only the request itself is passed on: the wake phrase and the comma after it are gone.
        QVERIFY(m_llm->runs().last().prompt.contains(QStringLiteral("request=[wie spät ist es]")));
    }

    // With the mode left at its default, the hint follows the assistant running in the terminal
    // in front; switched off, it never appears.
    void runtimeHintFollowsClaudeCode()
    {
        QTemporaryDir bin;
        const QString claude = bin.filePath(QStringLiteral("claude"));
        // A process started through this link carries the name claude but merely sleeps, so the
        // test doesn't need the real assistant installed.
        QVERIFY(QFile::link(QStringLiteral("/bin/sleep"), claude));
        TestWindow terminal;
        TestWindow::Options options;
        // The window class lets the test window pass for a terminal.
        options.wmClass = QStringLiteral("kitty,kitty");
        // With a command after it, the sleeper is not the shell's last one, so the shell can't
        // replace itself with it and stays its parent. The search therefore has to go below the
        // direct child.
        options.childCommand = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                claude + QStringLiteral(" 60; true")};
        QVERIFY(terminal.start(options));
        // Gives the shell time to start its child. A check made too early would find nothing, and
        // that answer would be kept for the seconds that follow.
        QTest::qWait(300);

        m_settings->remove(QStringLiteral("claude_code_mode_enabled"));
        QCOMPARE(m_pipeline->resolveTargetContext(), LLMTargetContext::claudeCode);
        const QString withHint = cleanupPrompt(QStringLiteral("lies die readme"));
        // Pins the position as well as the text: the hint stands on its own between the end of the
        // instructions and the start of the vocabulary.
        QVERIFY(withHint.contains(QStringLiteral("\n</CLEANUP_INSTRUCTIONS>\n")
                                  + CleanupPrompt::claudeCodeRuntimeHint()
                                  + QStringLiteral("\n<CUSTOM_VOCABULARY>\n")));

        // The sleeper is still running in front, so the changed results below come from the
        // setting alone. It also leaves the mode off for the tests that follow.
        m_settings->setValue(QStringLiteral("claude_code_mode_enabled"), false);
        QCOMPARE(m_pipeline->resolveTargetContext(), LLMTargetContext::general);
        QVERIFY(!cleanupPrompt(QStringLiteral("lies die readme"))
                         .contains(QStringLiteral("RUNTIME_HINT")));
    }

    void silenceDetection_data()
    {
        QTest::addColumn<QVariant>("threshold");
        QTest::addColumn<QVariant>("timeout");
        QTest::addColumn<QVariant>("provider");
        QTest::addColumn<float>("expectedThreshold");
        QTest::addColumn<double>("expectedTimeout");
        QTest::addColumn<bool>("expectedSilero");
        // An invalid QVariant stands for a key that is not stored, so this row shows the defaults:
        // 0.01, 3 seconds and no Silero.
        QTest::newRow("missing") << QVariant() << QVariant() << QVariant() << 0.01f << 3.0 << false;
        // A stored zero counts as not set for both numbers: 0.0 and 0.0 become 0.01 and 3.0.
        QTest::newRow("stored 0") << QVariant(0.0) << QVariant(0.0)
                                  << QVariant(QStringLiteral("rms")) << 0.01f << 3.0 << false;
        QTest::newRow("stored values")
                << QVariant(0.05) << QVariant(1.5) << QVariant(QStringLiteral("silero")) << 0.05f
                << 1.5 << true;
        // The provider name is compared with its case, so "Silero" does not select what "silero"
        // does.
        QTest::newRow("Silero in capitals")
                << QVariant() << QVariant() << QVariant(QStringLiteral("Silero")) << 0.01f << 3.0
                << false;
    }
    void silenceDetection()
    {
        QFETCH(QVariant, threshold);
        QFETCH(QVariant, timeout);
        QFETCH(QVariant, provider);
        QFETCH(float, expectedThreshold);
        QFETCH(double, expectedTimeout);
        QFETCH(bool, expectedSilero);
        // Removing the key matters as much as writing it: the rows share one store, and a value
        // from the previous row would otherwise hide the default.
        const auto set = [&](const QString &key, const QVariant &value) {
            if (value.isValid())
                m_settings->setValue(key, value);
            else
                m_settings->remove(key);
        };
        set(QStringLiteral("silence_threshold"), threshold);
        set(QStringLiteral("silence_timeout"), timeout);
        set(QStringLiteral("vad_provider"), provider);
        int silences = 0;
        m_pipeline->configureSilenceDetection([&] { ++silences; });
        // Both detectors must receive the same configuration, whichever one useSilero selects, and
        // each must lead to the callback. One report from each gives the 2 checked below.
        for (RecordingVoiceActivityDetector *detector : {&m_rmsDetector, &m_sileroDetector}) {
            QCOMPARE(detector->configuration.threshold, expectedThreshold);
            QCOMPARE(detector->configuration.timeoutSeconds, expectedTimeout);
            QCOMPARE(detector->configuration.useSilero, expectedSilero);
            detector->reportSpeechEnd();
        }
        QCOMPARE(silences, 2);
    }

    // One dictation's road through the pipeline's other steps: record from the session's
    // microphone, recognise (the recording is gone afterwards), type into the window; then
    // command mode reads and replaces its selection.
    void recordsRecognisesAndDelivers()
    {
        TestWindow window;
        TestWindow::Options options;
        options.text = QStringLiteral("Hallo Welt");
        QVERIFY(window.start(options));

        QVERIFY(m_pipeline->startCapture());
        QVERIFY(TestMicrophone::feedTone(1.0));
        // Sound arrives while the event loop runs, so the test waits until 12000 frames are
        // captured; stopping straight away could give a recording with little or nothing in it.
        QVERIFY(QTest::qWaitFor([&] { return m_capture->frameCount() >= 12000; }, 10000));
        const Result<QString, AudioError> recording = m_pipeline->stopCapture();
        QVERIFY(recording);
        QVERIFY(QFile::exists(recording.value()));
        // The sum is tested so that the check holds whichever detector is fed under the provider
        // setting left by silenceDetection.
        QVERIFY(m_sileroDetector.framesProcessed + m_rmsDetector.framesProcessed > 0);

        m_recogniser->setTranscript(QStringLiteral("schöne Grüße"));
        const auto text = awaitTask(m_pipeline->transcribe(recording.value()));
        QCOMPARE(text.value, std::optional<QString>(QStringLiteral("schöne Grüße")));
        // The recogniser was given the very path that stopCapture returned, even though the file
        // itself is removed by now.
        QCOMPARE(m_recogniser->lastRecording(), recording.value());
        QVERIFY(!QFile::exists(recording.value()));

        // The leading blank has to survive, since it separates the new words from "Hallo Welt"
        // already in the window.
        const auto injected = awaitTask(m_pipeline->inject(QStringLiteral(" und tschüss")));
        QVERIFY(injected.succeeded());
        QVERIFY2(window.waitForText(QStringLiteral("Hallo Welt und tschüss")),
                 qPrintable(window.text()));

        // Offset 6, length 4: "Hallo " fills positions 0 to 5, so the selection is "Welt".
        QVERIFY(window.command(QStringLiteral("select 6 4")));
        const auto selected = awaitTask(m_pipeline->selectedText());
        // The outer optional says that the task delivered a value, the inner one that there was a
        // selection.
        QCOMPARE(selected.value, std::optional<std::optional<QString>>(QStringLiteral("Welt")));
        m_llm->setAnswer(QStringLiteral("Leute"));
        const auto transformed = awaitTask(
                m_pipeline->transform(QStringLiteral("Welt"), QStringLiteral("mach Leute draus")));
        QCOMPARE(transformed.value, std::optional<QString>(QStringLiteral("Leute")));
        // The list holds one entry, so the transform reached the model exactly once, with text and
        // instruction in that order.
        QCOMPARE(m_llm->transforms(), QStringList{QStringLiteral("Welt|mach Leute draus")});
        // transform worked on strings and left the window alone, so "Welt" is still selected and
        // is what gets replaced here.
        QVERIFY(awaitTask(m_pipeline->replaceSelection(QStringLiteral("Leute"))).succeeded());
        QVERIFY2(window.waitForText(QStringLiteral("Hallo Leute und tschüss")),
                 qPrintable(window.text()));
        m_llm->setAnswer(QStringLiteral("cleaned"));
    }
};

// The clipboard needs a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(TestDictationPipeline)
#include "TestDictationPipeline.moc"
