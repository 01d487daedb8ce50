/*
 * Runs transcriptions and warm-ups through STTPipeline and checks which recogniser is called, in
 * what order, what is logged and what the caller gets. The scripted recognisers append their calls
 * to one shared journal, so the order across recognisers can be compared as a single list. The
 * provider setting chooses the primary recogniser, and a change of provider between operations
 * unloads models that the new one doesn't need. A few tests put a real backend in one of the four
 * places to see its own errors or its loading behaviour.
 */
#include "AwaitTask.h"
#include "FakeProgram.h"
#include "FakeWhisperKitPackage.h"
#include "LogCapture.h"
#include "ScriptedSTTBackend.h"
#include "core/stt/GroqSTTBackend.h"
#include "core/stt/STTPipeline.h"
#include "core/stt/WhisperCLIBackend.h"
#include "core/stt/WhisperKitBackend.h"
#include "models/STTError.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each line is completed with the failed recogniser's own error text, so a comparison covers both
// the chosen fallback and the reported reason.
const QString parakeetLine = QStringLiteral("Parakeet failed, falling back to whisper-cli: ");
const QString whisperKitLine = QStringLiteral("WhisperKit failed, falling back to whisper-cli: ");
const QString groqLine = QStringLiteral("Groq STT failed, falling back to Parakeet: ");

// Four scripted recognisers sharing one journal, and a pipeline over them.
struct Fixture
{
    // Declared before the settings, so it is destroyed after them and the settings file's
    // directory exists for as long as they do.
    QTemporaryDir directory;
    SettingsStore settings{directory.filePath(QStringLiteral("Vexlo.json"))};
    // Has to be declared before the recognisers, because their initialisers below hand it on and
    // members are initialised in order of declaration.
    ScriptedSTTBackend::Journal journal = std::make_shared<QStringList>();
    std::shared_ptr<ScriptedSTTBackend> parakeet =
            std::make_shared<ScriptedSTTBackend>(QStringLiteral("parakeet"), journal);
    std::shared_ptr<ScriptedSTTBackend> whisperKit =
            std::make_shared<ScriptedSTTBackend>(QStringLiteral("whisperkit"), journal);
    std::shared_ptr<ScriptedSTTBackend> cli =
            std::make_shared<ScriptedSTTBackend>(QStringLiteral("cli"), journal);
    std::shared_ptr<ScriptedSTTBackend> groq =
            std::make_shared<ScriptedSTTBackend>(QStringLiteral("groq"), journal);

    // The recognisers are shared with the pipeline, so a test can go on scripting them after this
    // call. The setting is looked up for each operation: a select() made after the pipeline exists
    // takes effect with the next one. The order in the braces is Parakeet, WhisperKit,
    // whisper-cli, Groq.
    STTPipeline pipeline()
    {
        return STTPipeline(SpeechSettings(settings), {}, {parakeet, whisperKit, cli, groq});
    }

    void select(const QString &provider)
    {
        // Only a null string removes the setting. An unknown name is stored as it is, so a missing
        // value and an unknown value can be tested separately.
        if (provider.isNull())
            settings.remove(QStringLiteral("stt_provider"));
        else
            settings.setValue(QStringLiteral("stt_provider"), provider);
    }

    // Writes a new file for every call, because the pipeline deletes a recording once it is done
    // with it. The 64 bytes aren't real audio; the scripted recognisers only note the path and
    // whether the file exists.
    QString recording()
    {
        const QString path =
                directory.filePath(QStringLiteral("vexlo-recording-%1.wav").arg(++m_recordings));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(64, 'w'));
        return path;
    }

    // Looks a recogniser up by its journal name, which lets the data tables refer to recognisers
    // by plain strings. An unknown name gives null.
    std::shared_ptr<ScriptedSTTBackend> backend(const QString &name)
    {
        for (const auto &candidate : {parakeet, whisperKit, cli, groq}) {
            if (candidate->name() == name)
                return candidate;
        }
        return nullptr;
    }

private:
    int m_recordings = 0;
};

} // namespace

class TestSTTPipeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choosesPrimaryAndFallback_data()
    {
        // Each row states the setting, the recognisers that fail, and then the full outcome: the
        // calls in order, the one log line and either a text or an error.
        QTest::addColumn<QString>("provider"); // null: the setting is missing
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::addColumn<QString>("expectedLine"); // empty: nothing logged
        QTest::addColumn<QString>("expectedText"); // empty: the expected error text follows
        QTest::addColumn<QString>("expectedError");

        const QStringList none;
        const QString parakeetCall = QStringLiteral("parakeet transcribe");
        const QString whisperKitCall = QStringLiteral("whisperkit transcribe");
        const QString cliCall = QStringLiteral("cli transcribe");
        const QString groqCall = QStringLiteral("groq transcribe");

        // Without a setting Parakeet is used, with whisper-cli behind it. The row with the unknown
        // value "whisper" expects the same, so a misspelt setting still transcribes.
        QTest::newRow("missing setting")
                << QString() << none << QStringList{parakeetCall} << QString()
                << QStringLiteral("parakeet text") << QString();
        QTest::newRow("missing setting, fallback")
                << QString() << QStringList{QStringLiteral("parakeet")}
                << QStringList{parakeetCall, cliCall}
                << parakeetLine + QStringLiteral("parakeet broke") << QStringLiteral("cli text")
                << QString();
        QTest::newRow("unknown value, fallback")
                << QStringLiteral("whisper") << QStringList{QStringLiteral("parakeet")}
                << QStringList{parakeetCall, cliCall}
                << parakeetLine + QStringLiteral("parakeet broke") << QStringLiteral("cli text")
                << QString();
        QTest::newRow("parakeet") << QStringLiteral("parakeet") << none << QStringList{parakeetCall}
                                  << QString() << QStringLiteral("parakeet text") << QString();
        QTest::newRow("whisperkit")
                << QStringLiteral("whisperkit") << none << QStringList{whisperKitCall} << QString()
                << QStringLiteral("whisperkit text") << QString();
        QTest::newRow("whisperkit, fallback")
                << QStringLiteral("whisperkit") << QStringList{QStringLiteral("whisperkit")}
                << QStringList{whisperKitCall, cliCall}
                << whisperKitLine + QStringLiteral("whisperkit broke") << QStringLiteral("cli text")
                << QString();
        QTest::newRow("groq") << QStringLiteral("groq-whisper") << none << QStringList{groqCall}
                              << QString() << QStringLiteral("groq text") << QString();
        QTest::newRow("groq, fallback")
                << QStringLiteral("groq-whisper") << QStringList{QStringLiteral("groq")}
                << QStringList{groqCall, parakeetCall} << groqLine + QStringLiteral("groq broke")
                << QStringLiteral("parakeet text") << QString();
        // The fallback of Groq does not fall back further.
        QTest::newRow("groq, both fail")
                << QStringLiteral("groq-whisper")
                << QStringList{QStringLiteral("groq"), QStringLiteral("parakeet")}
                << QStringList{groqCall, parakeetCall} << groqLine + QStringLiteral("groq broke")
                << QString() << QStringLiteral("parakeet broke");
        // When both fail, the caller gets the fallback's error, "cli broke". The primary's error
        // appears only in the log line.
        QTest::newRow("parakeet, both fail")
                << QStringLiteral("parakeet")
                << QStringList{QStringLiteral("parakeet"), QStringLiteral("cli")}
                << QStringList{parakeetCall, cliCall}
                << parakeetLine + QStringLiteral("parakeet broke") << QString()
                << QStringLiteral("cli broke");
        QTest::newRow("whisper-cli")
                << QStringLiteral("whisper-cli") << none << QStringList{cliCall} << QString()
                << QStringLiteral("cli text") << QString();
        // whisper-cli is the last resort, so its failure goes straight to the caller and no
        // fallback line is logged.
        QTest::newRow("whisper-cli has no fallback")
                << QStringLiteral("whisper-cli") << QStringList{QStringLiteral("cli")}
                << QStringList{cliCall} << QString() << QString() << QStringLiteral("cli broke");
    }

    void choosesPrimaryAndFallback()
    {
        QFETCH(QString, provider);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, expectedCalls);
        QFETCH(QString, expectedLine);
        QFETCH(QString, expectedText);
        QFETCH(QString, expectedError);

        Fixture fixture;
        fixture.select(provider);
        // This gives texts such as "parakeet broke", which the table's expected lines and errors
        // are built from.
        for (const QString &name : failing)
            fixture.backend(name)->setFailure(name + QStringLiteral(" broke"));
        STTPipeline pipeline = fixture.pipeline();
        const QString recording = fixture.recording();

        LogCapture log;
        const auto outcome = awaitTask(pipeline.transcribe(recording));

        // The whole journal is compared, so an additional call, such as an eviction or a second
        // attempt, would fail the row too.
        QCOMPARE(*fixture.journal, expectedCalls);
        // Primary and fallback both got the same, still present, recording.
        for (const QString &call : expectedCalls) {
            // Takes the part before the first space: "cli transcribe" gives "cli".
            const auto backend = fixture.backend(call.section(QLatin1Char(' '), 0, 0));
            QCOMPARE(backend->lastRecording(), recording);
            // The fallback needs the file as well, so it may be deleted only after the last
            // attempt. The final check of this test shows that it is then gone, whether the
            // transcription succeeded or failed.
            QVERIFY(backend->recordingExistedAtLastCall());
        }
        // Joining the three searches finds a fallback line of any kind, so a line naming the wrong
        // recogniser fails the row as well. Other log output is ignored.
        QCOMPARE(log.linesStartingWith(QStringLiteral("Parakeet failed"))
                         + log.linesStartingWith(QStringLiteral("WhisperKit failed"))
                         + log.linesStartingWith(QStringLiteral("Groq STT failed")),
                 expectedLine.isEmpty() ? QStringList() : QStringList{expectedLine});
        if (expectedError.isEmpty()) {
            QVERIFY(outcome.succeeded());
            QCOMPARE(*outcome.value, expectedText);
        } else {
            // The error has to arrive with its original type, not merely as some failure, before
            // its text is compared.
            const auto error = outcome.errorAs<TextError>();
            QVERIFY(error);
            QCOMPARE(error->userText(), expectedError);
        }
        QVERIFY(!QFile::exists(recording));
    }

    void groqWithoutKeyFallsBackToParakeet()
    {
        Fixture fixture;
        fixture.select(QStringLiteral("groq-whisper"));
        // A real Groq backend whose key lookup yields nothing. It reports the missing key, and the
        // pipeline treats that like any other Groq failure.
        auto groq = std::make_shared<GroqSTTBackend>(
                nullptr, QUrl(QStringLiteral("http://127.0.0.1:9/never")),
                GroqSTTBackend::defaultModel(),
                []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
                GroqSTTBackend::settingsLanguageProvider(SpeechSettings(fixture.settings)));
        STTPipeline pipeline(SpeechSettings(fixture.settings), {},
                             {fixture.parakeet, fixture.whisperKit, fixture.cli, groq});
        const QString recording = fixture.recording();

        LogCapture log;
        const auto outcome = awaitTask(pipeline.transcribe(recording));
        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, QStringLiteral("parakeet text"));
        // The expected text comes from the same localised message, so the comparison holds in
        // whatever language the test runs.
        const QString noKey =
                STTError::cloudTranscriptionFailed(Lni(QStringLiteral("error.stt.cloudnokey")))
                        .userText();
        QVERIFY2(log.contains(groqLine + noKey), qPrintable(log.lines().join(QLatin1Char('\n'))));
        QVERIFY(!QFile::exists(recording));
    }

    void whisperCliErrorsReachTheCaller_data()
    {
        QTest::addColumn<bool>("toolPresent");
        QTest::addColumn<int>("expectedCase");
        QTest::newRow("tool missing") << false << int(STTError::Case::whisperNotFound);
        QTest::newRow("empty transcript") << true << int(STTError::Case::transcriptionEmpty);
    }

    void whisperCliErrorsReachTheCaller()
    {
        QFETCH(bool, toolPresent);
        QFETCH(int, expectedCase);

        Fixture fixture;
        fixture.select(QStringLiteral("whisper-cli"));
        FakeProgram tool(fixture.directory.path(), QStringLiteral("whisper-cli"));
        // Output made up of nothing but white space has to count as an empty transcript, not as a
        // text of blanks.
        tool.setStandardOutput(" \n\n");
        if (toolPresent)
            QVERIFY(tool.install());
        // The path is set in both rows. In the first row nothing was installed there, so the
        // lookup of the configured tool is what fails.
        fixture.settings.setValue(QStringLiteral("whisper_cli_path"), tool.path());
        fixture.settings.setValue(
                QStringLiteral("model_path"),
                QStringLiteral(VEXLO_SHARED_MODELS_DIR "/for-tests-ggml-tiny.bin"));
        // Only whisper-cli is real here. The other three are scripted, so a fallback that
        // shouldn't happen would show up in the journal.
        STTPipeline pipeline(SpeechSettings(fixture.settings), {},
                             {fixture.parakeet, fixture.whisperKit,
                              std::make_shared<WhisperCLIBackend>(SpeechSettings(fixture.settings)),
                              fixture.groq});
        const QString recording = fixture.recording();

        const auto outcome = awaitTask(pipeline.transcribe(recording));
        const auto error = outcome.errorAs<STTError>();
        QVERIFY(error);
        // The enum values are compared as integers, the form in which the data table stores them.
        QCOMPARE(int(error->errorCase()), expectedCase);
        // With the tool present the program did run and its output was judged; without it, the
        // error came before anything was started.
        QCOMPARE(tool.wasRun(), toolPresent);
        QVERIFY(fixture.journal->isEmpty());
        QVERIFY(!QFile::exists(recording));
    }

    void evictsWhatTheNewProviderDoesNotNeed_data()
    {
        QTest::addColumn<QStringList>("providers"); // one transcription each
        QTest::addColumn<QStringList>("expectedEvictions");

        // Evictions follow from a change of provider. A new pipeline has no previous provider, so
        // nothing is unloaded, although Groq needs neither local model.
        QTest::newRow("first operation evicts nothing")
                << QStringList{QStringLiteral("groq-whisper")} << QStringList();
        QTest::newRow("same provider again")
                << QStringList{QStringLiteral("parakeet"), QStringLiteral("parakeet")}
                << QStringList();
        // Groq needs neither local model, so both are told to unload, on-device Whisper first.
        // That one was never loaded in this row: the pipeline doesn't check what is in memory
        // before it evicts.
        QTest::newRow("parakeet to groq")
                << QStringList{QStringLiteral("parakeet"), QStringLiteral("groq-whisper")}
                << QStringList{QStringLiteral("whisperkit evict"), QStringLiteral("parakeet evict")};
        // The new provider's own model is spared, so only Parakeet is unloaded.
        QTest::newRow("parakeet to whisperkit")
                << QStringList{QStringLiteral("parakeet"), QStringLiteral("whisperkit")}
                << QStringList{QStringLiteral("parakeet evict")};
        QTest::newRow("whisperkit to parakeet")
                << QStringList{QStringLiteral("whisperkit"), QStringLiteral("parakeet")}
                << QStringList{QStringLiteral("whisperkit evict")};
        // An unknown value counts as Parakeet here too, so Parakeet's model is kept and the switch
        // unloads only on-device Whisper.
        QTest::newRow("whisperkit to unknown, which is parakeet")
                << QStringList{QStringLiteral("whisperkit"), QStringLiteral("bogus")}
                << QStringList{QStringLiteral("whisperkit evict")};
        QTest::newRow("groq to whisper-cli")
                << QStringList{QStringLiteral("groq-whisper"), QStringLiteral("whisper-cli")}
                << QStringList{QStringLiteral("whisperkit evict"), QStringLiteral("parakeet evict")};
    }

    void evictsWhatTheNewProviderDoesNotNeed()
    {
        QFETCH(QStringList, providers);
        QFETCH(QStringList, expectedEvictions);

        Fixture fixture;
        // One pipeline serves all the rounds, since it has to remember the provider of the
        // previous transcription.
        STTPipeline pipeline = fixture.pipeline();
        QStringList evictions;
        for (const QString &provider : providers) {
            fixture.select(provider);
            // The journal and the list of evictions start afresh each round, so the final
            // comparison covers only the last transcription, the one after the switch.
            fixture.journal->clear();
            QVERIFY(awaitTask(pipeline.transcribe(fixture.recording())).succeeded());
            evictions.clear();
            for (const QString &entry : std::as_const(*fixture.journal)) {
                if (entry.endsWith(QStringLiteral(" evict")))
                    evictions.append(entry);
            }
            // Evictions come before the recogniser is called.
            if (!evictions.isEmpty())
                QVERIFY(fixture.journal->first().endsWith(QStringLiteral(" evict")));
        }
        QCOMPARE(evictions, expectedEvictions);
    }

    void fallbackLeavesTheLastProvider()
    {
        Fixture fixture;
        fixture.select(QStringLiteral("groq-whisper"));
        // The failure stays set, so both transcriptions in this test end up with Parakeet.
        fixture.groq->setFailure(QStringLiteral("offline"));
        STTPipeline pipeline = fixture.pipeline();
        QVERIFY(awaitTask(pipeline.transcribe(fixture.recording())).succeeded());
        // The selected provider is remembered, not the one that did the work. If Parakeet were
        // remembered here, the next Groq transcription would look like a switch and unload the
        // model it is about to need again.
        QCOMPARE(pipeline.lastProvider(), std::optional(STTPipeline::Provider::groqWhisper));

        // Parakeet served as fallback and stays loaded until the provider changes.
        fixture.journal->clear();
        QVERIFY(awaitTask(pipeline.transcribe(fixture.recording())).succeeded());
        QVERIFY(!fixture.journal->contains(QStringLiteral("parakeet evict")));
    }

    void prewarmsOnlyTheChosenRecogniser_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("expectedResult");
        QTest::addColumn<QStringList>("expectedJournal");

        // A warm-up "if needed" answers false and touches no recogniser when another provider is
        // selected. A missing or unknown setting selects Parakeet, so those rows give false for
        // WhisperKit and true for Parakeet.
        QTest::newRow("whisperkit if needed, missing setting")
                << QString() << QStringLiteral("whisperkit") << false << QStringList();
        QTest::newRow("whisperkit if needed, unknown setting")
                << QStringLiteral("bogus") << QStringLiteral("whisperkit") << false
                << QStringList();
        QTest::newRow("whisperkit if needed, chosen")
                << QStringLiteral("whisperkit") << QStringLiteral("whisperkit") << true
                << QStringList{QStringLiteral("whisperkit prewarm"),
                               QStringLiteral("whisperkit loaded")};
        QTest::newRow("parakeet if needed, whisperkit chosen")
                << QStringLiteral("whisperkit") << QStringLiteral("parakeet") << false
                << QStringList();
        QTest::newRow("parakeet if needed, missing setting")
                << QString() << QStringLiteral("parakeet") << true
                << QStringList{QStringLiteral("parakeet prewarm"),
                               QStringLiteral("parakeet loaded")};
        QTest::newRow("parakeet if needed, unknown setting")
                << QStringLiteral("bogus") << QStringLiteral("parakeet") << true
                << QStringList{QStringLiteral("parakeet prewarm"),
                               QStringLiteral("parakeet loaded")};
        // Loads on-device Whisper and, with Parakeet chosen, unloads it again.
        QTest::newRow("cache, parakeet chosen")
                << QStringLiteral("parakeet") << QStringLiteral("cache") << true
                << QStringList{QStringLiteral("whisperkit prewarm"),
                               QStringLiteral("whisperkit loaded"),
                               QStringLiteral("whisperkit evict")};
        QTest::newRow("cache, whisperkit chosen")
                << QStringLiteral("whisperkit") << QStringLiteral("cache") << true
                << QStringList{QStringLiteral("whisperkit prewarm"),
                               QStringLiteral("whisperkit loaded")};
        // The cache warm-up loads on-device Whisper whatever is selected and then switches to the
        // selected provider, with the same evictions as between transcriptions. For Groq that
        // unloads both local models; with WhisperKit selected there is nothing to unload.
        QTest::newRow("cache, groq chosen")
                << QStringLiteral("groq-whisper") << QStringLiteral("cache") << true
                << QStringList{QStringLiteral("whisperkit prewarm"),
                               QStringLiteral("whisperkit loaded"),
                               QStringLiteral("whisperkit evict"),
                               QStringLiteral("parakeet evict")};
    }

    void prewarmsOnlyTheChosenRecogniser()
    {
        QFETCH(QString, provider);
        QFETCH(QString, operation);
        QFETCH(bool, expectedResult);
        QFETCH(QStringList, expectedJournal);

        Fixture fixture;
        fixture.select(provider);
        STTPipeline pipeline = fixture.pipeline();
        const ParakeetModelLoadEvent event = ParakeetModelLoadEvent::downloading(1, 4, 0.25);
        // The scripted load reports one progress event, which shows whether the callback given to
        // the pipeline is passed on to the recogniser.
        fixture.parakeet->setPrewarmEvents({event});
        QList<ParakeetModelLoadEvent> received;

        // The cache warm-up returns no value, so its rows keep this initial true and are judged by
        // success and by the journal.
        bool result = true;
        if (operation == QLatin1String("whisperkit")) {
            result = *awaitTask(pipeline.prewarmWhisperKitIfNeeded()).value;
        } else if (operation == QLatin1String("parakeet")) {
            result = *awaitTask(pipeline.prewarmParakeetIfNeeded(
                                        [&received](const ParakeetModelLoadEvent &event) {
                                            received.append(event);
                                        }))
                              .value;
            // The event arrives exactly when the warm-up ran; a skipped one mustn't report any
            // progress.
            QCOMPARE(received, result ? QList{event} : QList<ParakeetModelLoadEvent>());
        } else {
            QVERIFY(awaitTask(pipeline.prewarmWhisperKitCache()).succeeded());
            // After the cache warm-up the pipeline remembers the selected provider, not on-device
            // Whisper, so the next transcription isn't taken for a switch.
            QCOMPARE(pipeline.lastProvider(), fromRawValue<STTProvider>(provider));
        }
        QCOMPARE(result, expectedResult);
        QCOMPARE(*fixture.journal, expectedJournal);
    }

    void prewarmFailures()
    {
        Fixture fixture;
        STTPipeline pipeline = fixture.pipeline();
        fixture.whisperKit->setPrewarmFailure(QStringLiteral("no model"));
        fixture.parakeet->setPrewarmFailure(QStringLiteral("download failed"));
        LogCapture log;

        // Parakeet's failure reaches the caller.
        const auto parakeet = awaitTask(pipeline.prewarmParakeetIfNeeded({}));
        QVERIFY(parakeet.errorAs<TextError>());
        QCOMPARE(parakeet.errorAs<TextError>()->userText(), QStringLiteral("download failed"));

        // On-device Whisper's failure is logged.
        QVERIFY(awaitTask(pipeline.prewarmWhisperKitCache()).succeeded());
        QVERIFY(log.contains(
                QStringLiteral("[Vexlo.install] WhisperKit prewarm failed: no model")));
        // The other WhisperKit warm-up does nothing unless that provider is selected. It reports
        // the failure by answering false, and logs it under a different category from the cache
        // warm-up.
        fixture.select(QStringLiteral("whisperkit"));
        QCOMPARE(*awaitTask(pipeline.prewarmWhisperKitIfNeeded()).value, false);
        QVERIFY(log.contains(QStringLiteral("[Vexlo.whisperkit] prewarm failed: no model")));
    }

    void dictationDuringTheWarmUpEvictsItsModel()
    {
        Fixture fixture;
        fixture.select(QStringLiteral("parakeet"));
        // The delay keeps the load running for 300 ms, long enough for a dictation started after
        // 50 ms to overtake it.
        fixture.whisperKit->setPrewarmDelayMs(300);
        STTPipeline pipeline = fixture.pipeline();

        bool warmUpDone = false;
        // A coroutine lambda keeps its captures in the lambda object, not in the coroutine itself,
        // so the lambda needs a name that lives until the warm-up has finished.
        auto warmUp = [&]() -> QCoro::Task<> {
            co_await pipeline.prewarmWhisperKitCache();
            warmUpDone = true;
        };
        auto running = warmUp();
        QTest::qWait(50); // the warm-up is loading now
        const auto dictation = awaitTask(pipeline.transcribe(fixture.recording()));
        QVERIFY(dictation.succeeded());
        // The dictation finishes first; the warm-up still has the rest of its delay to go, hence
        // the polling.
        QTRY_VERIFY(warmUpDone);

        // While loading, the pipeline counts on-device Whisper as the current provider, so the
        // dictation with Parakeet is a switch and evicts it in the middle of the load. The load
        // then ends without a second eviction, which leaves it to the backend to drop a model that
        // arrives late. The next test checks that with the real backend.
        QCOMPARE(*fixture.journal,
                 QStringList({QStringLiteral("whisperkit prewarm"),
                              QStringLiteral("whisperkit evict"),
                              QStringLiteral("parakeet transcribe"),
                              QStringLiteral("whisperkit loaded")}));
        QCOMPARE(pipeline.lastProvider(), std::optional(STTPipeline::Provider::parakeet));
    }

    void dictationDuringTheWhisperWarmUpKeepsNothingLoaded()
    {
        Fixture fixture;
        // The package holds back the creation of the model until it is released, so this test
        // fixes the order of events without relying on delays.
        auto package = std::make_shared<FakeWhisperKitPackage>();
        auto whisperKit =
                std::make_shared<WhisperKitBackend>(SpeechSettings(fixture.settings), package);
        STTPipeline pipeline(SpeechSettings(fixture.settings), {},
                             {fixture.parakeet, whisperKit, fixture.cli, fixture.groq});
        package->holdCreation();
        // Starts the warm-up without waiting for it. By the time the call returns, the pipeline
        // already names on-device Whisper as its last provider, which makes the following
        // dictation a switch.
        auto warmUp = startTask(pipeline.prewarmWhisperKitCache());
        QCOMPARE(pipeline.lastProvider(), std::optional(STTPipeline::Provider::whisperKit));

        // Parakeet is selected: the dictation's switch from on-device Whisper evicts it.
        QCOMPARE(*awaitTask(pipeline.transcribe(fixture.recording())).value,
                 QStringLiteral("parakeet text"));
        package->releaseCreation();
        // Only now can the model be created, after its eviction. The backend has to discard it:
        // keeping it would hold memory for a provider that isn't selected, and no later switch
        // away from on-device Whisper would be due to free it.
        QTRY_VERIFY(warmUp->done);
        QVERIFY(whisperKit->loadedModel().isEmpty());
        QCOMPARE(pipeline.lastProvider(), std::optional(STTPipeline::Provider::parakeet));
    }
};

QTEST_GUILESS_MAIN(TestSTTPipeline)
#include "TestSTTPipeline.moc"
