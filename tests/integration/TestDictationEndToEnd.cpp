// One dictation through the whole engine as the application builds it: the session's FIFO
// microphone, PulseAudio capture into the private recording file, recognition by a stand-in
// whisper-cli program, the default snippets, AT-SPI insertion into a separate X11 window, and the
// history file; with clean-up on, the post-processor with its key from the session's keyring and
// an OpenAI-compatible server on loopback. Only the recogniser program and the language model's
// server are not the real ones.

#include "AwaitTask.h"
#include "ChatCompletionsWire.h"
#include "EngineDictation.h"
#include "FakeProgram.h"
#include "LoopbackHttpServer.h"
#include "TestMicrophone.h"
#include "TestWindow.h"
#include "app/EngineHarness.h"
#include "core/audio/AudioCaptureModule.h"
#include "core/dictation/RecordingController.h"
#include "core/llm/CleanupPrompt.h"
#include "storage/PowerModeStore.h"
#include "storage/SecretsStore.h"
#include "storage/TranscriptionStore.h"
#include "support/AppSupport.h"
#include "support/JSONFile.h"
#include "support/PrivateTemporaryFolder.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// Drives whole dictations and then checks both ends of the pipeline: what the recogniser or the
// language model was given, and what reached the window and the history. Each test fixes the
// recogniser's output when it constructs the EngineDictation, calls prepare, and then speaks into
// the microphone. The first test covers the path with snippets, the other two send the transcript
// through the loopback server. These two put a key into the keyring before speaking and enqueue
// one answer, so exactly one request is expected. Settings, keyring and history lie outside the
// dictation object.
class TestDictationEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips all the tests of the class.
        if (!TestMicrophone::isAvailable())
            QSKIP("needs the microphone of scripts/test-session");
    }

    void snippetArrivesInTheFocusedField()
    {
        // The recogniser answers with the abbreviation, so the full greeting in the window can
        // only come from the snippet expansion.
        EngineDictation dictation("mfg\n");
        QVERIFY(dictation.prepare());
        const qint64 speechFrames = dictation.speak(QStringLiteral("Mit freundlichen Grüßen"));
        // More than 16000 frames at 16 kHz means more than one second of speech.
        QVERIFY(speechFrames > 16000);

        RecordingController &controller = dictation.engine->recordingController();
        QCOMPARE(controller.state(), RecordingState::idle());
        QVERIFY2(!controller.hasErrorMessage(), qPrintable(controller.errorMessage()));
        QCOMPARE(controller.lastTranscript(), QStringLiteral("Mit freundlichen Grüßen"));
        QVERIFY(dictation.window.waitForText(QStringLiteral("Mit freundlichen Grüßen"), 10000));

        FakeProgram &whisper = dictation.whisper;
        const QString &model = dictation.model;
        QTemporaryDir &folder = dictation.folder;
        EngineHarness &engine = *dictation.engine;

        // The recogniser got the recording from the private folder, which holds nothing now.
        const QStringList arguments = whisper.arguments();
        // The first seven arguments are fixed. Index 7 holds the thread count, which is only
        // required to be positive, and index 8 the path of the recording.
        QCOMPARE(arguments.mid(0, 7),
                 (QStringList{"--model", model, "--language", "de", "--no-timestamps",
                              "--no-prints", "--threads"}));
        QVERIFY(arguments.value(7).toInt() >= 1);
        const QFileInfo recording(arguments.value(8));
        QCOMPARE(recording.absolutePath(), PrivateTemporaryFolder::standardPath());
        // The name carries an upper-case UUID of 36 characters, hyphens included.
        QVERIFY(QRegularExpression(QStringLiteral("^vexlo-recording-[0-9A-F-]{36}\\.wav$"))
                        .match(recording.fileName())
                        .hasMatch());
        QVERIFY(!recording.exists());
        QVERIFY(EngineDictation::recordings().isEmpty());
        // Holds the length in seconds of what the recogniser received. For 32000 spoken frames,
        // which are 2 seconds, it must report at least 1.8.
        QFile seconds(folder.filePath(QStringLiteral("seconds")));
        QVERIFY(seconds.open(QIODevice::ReadOnly));
        const QByteArray duration = seconds.readAll().trimmed();
        // All of the speech, but for the resampler's delay.
        QVERIFY2(duration.toDouble() >= speechFrames / 16000.0 - 0.2, duration.constData());

        // History entries are written in the background, so the queue has to drain before the file
        // is read.
        QVERIFY(engine.transcriptionStore().drainWrites(std::chrono::seconds(5)));
        QFile history(AppSupport::fileURL(QStringLiteral("history.json")));
        QVERIFY(history.open(QIODevice::ReadOnly));
        const QJsonArray entries = QJsonDocument::fromJson(history.readAll()).array();
        QCOMPARE(entries.size(), 1);
        const QJsonObject entry = entries.first().toObject();
        QCOMPARE(entry.value("text").toString(), QStringLiteral("Mit freundlichen Grüßen"));
        // The raw text keeps what the recogniser said, without its line break, while the text
        // above holds the expanded snippet.
        QCOMPARE(entry.value("rawText").toString(), QStringLiteral("mfg"));
        QCOMPARE(entry.value("language").toString(), QStringLiteral("de"));
        // Words are counted after the expansion: the greeting has three, the abbreviation would
        // give one.
        QCOMPARE(entry.value("wordCount").toInt(), 3);
        QVERIFY(entry.value("durationMs").toInt() > 500);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}$"))
                        .match(entry.value("id").toString())
                        .hasMatch());
        // The time is stored in UTC with whole seconds, hence the closing Z and no fraction.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                        .match(entry.value("timestamp").toString())
                        .hasMatch());
        QVERIFY(!entry.value("appName").toString().isEmpty());
    }

    // With clean-up on, the transcript goes to the language model with the clean-up prompt and
    // the cleaned answer is what the user gets.
    void cleanedTextArrivesInTheFocusedField()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        // The model's answer comes wrapped in quotation marks and ends with a line break. Neither
        // may reach the window or the history, as the comparisons below expect the bare sentence.
        server.enqueue(
                ChatCompletionsWire::answer(QStringLiteral("\"Hallo zusammen, wie geht's?\"\n")));
        const SecretsStore keyring = SecretsStore::openAICompatible();
        QVERIFY(awaitTask(keyring.save(QStringLiteral("sk-loopback"), SecretsStore::apiKeyAccount()))
                        .succeeded());

        EngineDictation dictation("ähm hallo zusammen wie gehts\n");
        QVERIFY(dictation.prepare());
        // These values are set after prepare and before speak, so the engine has to honour
        // settings that change once it is set up.
        SettingsStore &settings = SettingsStore::standard();
        settings.setValue(QStringLiteral("llm_enabled"), true);
        settings.setValue(QStringLiteral("llm_provider_cleanup"),
                          QStringLiteral("openai-compatible"));
        settings.setValue(QStringLiteral("llm_base_url_openai-compatible"),
                          server.url(QStringLiteral("/v1")).toString());
        settings.setValue(QStringLiteral("llm_model_openai-compatible_cleanup"),
                          QStringLiteral("loopback-small"));
        settings.setValue(QStringLiteral("dictation_style"), QStringLiteral("casual"));
        settings.setValue(QStringLiteral("cleanup_aggressiveness"), QStringLiteral("medium"));
        QVERIFY(dictation.speak(QStringLiteral("Hallo zusammen, wie geht es")) > 16000);

        RecordingController &controller = dictation.engine->recordingController();
        QVERIFY2(!controller.hasErrorMessage(), qPrintable(controller.errorMessage()));
        QVERIFY(dictation.window.waitForText(QStringLiteral("Hallo zusammen, wie geht's?"), 10000));
        // The dictation must not have switched clean-up off by itself.
        QVERIFY(settings.boolean(QStringLiteral("llm_enabled")));
        // Done before the remaining checks, because a failing one returns at once and would leave
        // the key in the keyring.
        QVERIFY(awaitTask(keyring.remove(SecretsStore::apiKeyAccount())).succeeded());

        QCOMPARE(server.requestCount(), 1);
        const LoopbackHttpServer::Request request = server.requests().constFirst();
        QCOMPARE(request.path, QByteArray("/v1/chat/completions"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer sk-loopback"));
        QCOMPARE(ChatCompletionsWire::model(request), QStringLiteral("loopback-small"));
        // The clean-up prompt in the style and level of the settings; the vocabulary, clipboard
        // and window blocks depend on the session and are only checked for being there.
        const QString prompt = ChatCompletionsWire::prompt(request);
        // Built without vocabulary, clipboard or window context, so it can match the real prompt
        // only up to the first of those blocks.
        const QString expected = CleanupPrompt::build(
                QStringLiteral("ähm hallo zusammen wie gehts"), DictationStyle::casual,
                CleanupLevel::medium, LLMTargetContext::general, QString(), std::nullopt,
                std::nullopt, std::nullopt);
        // Cuts the expected prompt just before the vocabulary block; what is left depends only on
        // the instructions, style and level.
        const QString head =
                expected.left(expected.indexOf(QStringLiteral("\n<CUSTOM_VOCABULARY>")));
        QVERIFY(head.startsWith(CleanupPrompt::defaultSystemInstructions()));
        QVERIFY(prompt.startsWith(head + QStringLiteral("\n<CUSTOM_VOCABULARY>\n")));
        QVERIFY(prompt.contains(QStringLiteral("\n</CUSTOM_VOCABULARY>\n\n<CLIPBOARD_CONTEXT>\n")));
        QVERIFY(prompt.contains(
                QStringLiteral("\n</CLIPBOARD_CONTEXT>\n\n<CURRENT_WINDOW_CONTEXT>\n")));
        // The transcript comes last and is the recogniser's wording, not the cleaned one.
        QVERIFY(prompt.endsWith(QStringLiteral("\n</CURRENT_WINDOW_CONTEXT>\n\n<TRANSCRIPT>\nähm "
                                               "hallo zusammen wie gehts\n</TRANSCRIPT>")));

        QVERIFY(dictation.engine->transcriptionStore().drainWrites(std::chrono::seconds(5)));
        QFile history(AppSupport::fileURL(QStringLiteral("history.json")));
        QVERIFY(history.open(QIODevice::ReadOnly));
        const QJsonObject entry =
                QJsonDocument::fromJson(history.readAll()).array().first().toObject();
        QCOMPARE(entry.value("text").toString(), QStringLiteral("Hallo zusammen, wie geht's?"));
        // Clean-up changes only the text; the recogniser's words stay available beside it.
        QCOMPARE(entry.value("rawText").toString(), QStringLiteral("ähm hallo zusammen wie gehts"));
    }

    // With power modes on, the application in front (named by its desktop entry through its
    // window class) gives the dictation its style.
    void thePowerModeOfTheWindowInFrontSetsTheStyle()
    {
        // A data folder with a single desktop entry stands in for the installed applications. The
        // entry's file name without its suffix, org.example.Notes, is the identifier under which
        // the power mode is stored.
        QTemporaryDir data;
        QVERIFY(QDir().mkpath(data.filePath(QStringLiteral("applications"))));
        QFile entry(data.filePath(QStringLiteral("applications/org.example.Notes.desktop")));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        // StartupWMClass links the window to this entry: a window of class VexloNotes belongs to
        // org.example.Notes.
        entry.write("[Desktop Entry]\nType=Application\nName=Notes\nExec=true\n"
                    "StartupWMClass=VexloNotes\n");
        entry.close();
        const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
        // The guard puts the old value back even when a check fails and returns early. It holds
        // its own copy of that value.
        const auto restore = qScopeGuard([dataDirs] { qputenv("XDG_DATA_DIRS", dataDirs); });
        // Formal here and casual in the general setting below differ on purpose: if the power mode
        // were ignored, the prompt would carry the casual instructions.
        PowerModeStore().add(QStringLiteral("org.example.Notes"), QStringLiteral("Notes"),
                             DictationStyle::formal);

        LoopbackHttpServer server;
        QVERIFY(server.start());
        server.enqueue(
                ChatCompletionsWire::answer(QStringLiteral("Sehr geehrte Damen und Herren")));
        const SecretsStore keyring = SecretsStore::openAICompatible();
        QVERIFY(awaitTask(keyring.save(QStringLiteral("sk-loopback"), SecretsStore::apiKeyAccount()))
                        .succeeded());
        SettingsStore &settings = SettingsStore::standard();
        settings.setValue(QStringLiteral("llm_enabled"), true);
        settings.setValue(QStringLiteral("llm_provider_cleanup"),
                          QStringLiteral("openai-compatible"));
        settings.setValue(QStringLiteral("llm_base_url_openai-compatible"),
                          server.url(QStringLiteral("/v1")).toString());
        settings.setValue(QStringLiteral("llm_model_openai-compatible_cleanup"),
                          QStringLiteral("loopback-small"));
        settings.setValue(QStringLiteral("dictation_style"), QStringLiteral("casual"));
        settings.setValue(QStringLiteral("power_mode_enabled"), true);

        EngineDictation dictation("sehr geehrte damen und herren\n");
        // Has to be set before prepare, as this test starts the window itself to give it its own
        // class.
        dictation.opensWindow = false;
        TestWindow::Options notes;
        // The value is the instance name followed by the class name; the second part is the one
        // that equals StartupWMClass.
        notes.wmClass = QStringLiteral("vexlo-notes,VexloNotes");
        QVERIFY(dictation.window.start(notes));
        QVERIFY(dictation.prepare());
        QVERIFY(dictation.speak(QStringLiteral("Sehr geehrte Damen und Herren")) > 16000);
        QVERIFY(dictation.window.waitForText(QStringLiteral("Sehr geehrte Damen und Herren"),
                                             10000));
        QVERIFY(awaitTask(keyring.remove(SecretsStore::apiKeyAccount())).succeeded());
        // The settings store is shared by the tests of this process, so the switch is taken out
        // again before the checks that may return early.
        settings.remove(QStringLiteral("power_mode_enabled"));

        QCOMPARE(server.requestCount(), 1);
        const QString prompt = ChatCompletionsWire::prompt(server.requests().constFirst());
        // Compares the whole block including its tags, so the formal instructions must be the only
        // content of the style section. On failure the full prompt is printed.
        QVERIFY2(prompt.contains(QStringLiteral("<STYLE_INSTRUCTIONS>\n")
                                 + CleanupPrompt::styleInstructions(DictationStyle::formal)
                                 + QStringLiteral("\n</STYLE_INSTRUCTIONS>")),
                 qPrintable(prompt));
    }
};

QTEST_MAIN(TestDictationEndToEnd)
#include "TestDictationEndToEnd.moc"
