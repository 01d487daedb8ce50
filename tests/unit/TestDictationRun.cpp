// The dictation run against its real stores, snippet engine and permission model, with a scripted
// pipeline, frontmost application, media players, readiness probe and translation service.

#include "AwaitTask.h"
#include "DictationRunFixture.h"
#include "LogCapture.h"
#include "LoopbackHttpServer.h"
#include "core/llm/LLMPostProcessing.h"
#include "models/RecordingError.h"
#include "models/STTError.h"
#include "models/TranslateError.h"
#include "storage/SnippetStore.h"
#include "support/Localization.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using Kind = DictationRun::Kind;
using Progress = DictationRun::Progress;
using Outcome = TextInjector::InjectionOutcome;

namespace {

// Display times in nanoseconds that a refused start is expected to carry. Two seconds go with
// command mode being off, a missing selection and a run that is already active; two and a half
// with a sensitive app, a password field, the microphone permission and a recogniser that is not
// ready; three with a capture that failed to start.
constexpr quint64 twoSeconds = 2'000'000'000;
constexpr quint64 twoAndAHalfSeconds = 2'500'000'000;
constexpr quint64 threeSeconds = 3'000'000'000;

// Turns the reported steps into one comparable string such as "processing,injecting"; no steps
// give an empty string. Whatever is not processing is written as injecting, so a further Progress
// value would need a branch of its own here.
QString progressText(const QList<Progress> &progress)
{
    QStringList names;
    for (Progress step : progress)
        names.append(step == Progress::processing ? QStringLiteral("processing")
                                                  : QStringLiteral("injecting"));
    return names.join(QLatin1Char(','));
}

// "text|raw text|language|app", the raw text empty when there is none.
QString historyLine(const TranscriptionEntry &entry)
{
    // "hallo welt||sl|Editor" is an entry without raw text. An absent value and an empty one look
    // the same in this form, so tests that care about absence compare the optional itself with
    // std::nullopt.
    return QStringList{entry.text, entry.rawText.value_or(QString()), entry.language,
                       entry.appName.value_or(QString())}
            .join(QLatin1Char('|'));
}

} // namespace

// Drives a dictation run from start to finish and compares the returned outcome with the traces it
// leaves: the pipeline's journal, the media players' journal, the pasteboard, the history, the log
// and the run's context. Behaviour is scripted by writing to the fixture before the call that will
// meet it, so start failures are set before start and delivery results before finish. Qt Test
// calls init and cleanup around each test function and each data row, so settings, stores and
// journals begin anew every time. A context equal to a default one marks a run that is over.
class TestDictationRun : public QObject
{
    Q_OBJECT

private:
    // Created in init and destroyed in cleanup. The helpers below dereference it unchecked, so
    // they may be used only between the two.
    std::unique_ptr<DictationRunFixture> m_fixture;
    // The steps reported during the latest call of the finish() helper. Tests that call finish on
    // the run directly do not fill it.
    QList<Progress> m_progress;

    DictationRunFixture &fixture() { return *m_fixture; }

    // Waits for the run's finish coroutine and records each progress callback on the way. The list
    // is cleared first, so a second run within one test does not add to the steps of the first.
    // The result is dereferenced at once, which requires that the coroutine completed with a
    // value.
    DictationRun::FinishOutcome finish()
    {
        m_progress.clear();
        auto outcome = awaitTask(
                fixture().run().finish([this](Progress progress) { m_progress.append(progress); }));
        return *outcome.value;
    }

    // A refusal comes back as an ordinary value and fails nothing here, so the caller has to look
    // at isStarted().
    DictationRun::StartOutcome start(Kind kind)
    {
        return *awaitTask(fixture().run().start(kind)).value;
    }

    // Fulfils the two conditions a command start has beyond a dictation start: the mode is
    // switched on and there is a selection. The selection is handed over untrimmed, so callers can
    // pass surrounding blanks and check what the run makes of them.
    bool startCommand(const QString &selection)
    {
        fixture().set(QStringLiteral("command_mode_enabled"), true);
        fixture().pipeline.script.selection = selection;
        return start(Kind::command()).isStarted();
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<DictationRunFixture>();
        QVERIFY(fixture().home.isValid());
        // finishRoads counts on these defaults: its rows expect "mfg" to expand to "Mit
        // freundlichen Grüßen".
        fixture().snippetEngine.update(SnippetStore::defaultSnippets());
        // Together with a player that is already playing, this makes media control visible: a run
        // that reaches the capture journals a pause, and its end journals a play. With nothing
        // playing, a forgotten resume could not be noticed.
        fixture().set(QStringLiteral("media_remote_enabled"), true);
        fixture().mediaPlayers.playing = {MediaPlayer::spotify};
    }

    void cleanup() { m_fixture.reset(); }

    // Where a row sets up two obstacles, the expected message tells which check comes first:
    // command mode before the sensitive app, and the microphone permission before the recogniser's
    // readiness. Refusals that come before the capture expect no media entries and no capture
    // start.
    void startRefusals_data()
    {
        QTest::addColumn<bool>("command");
        QTest::addColumn<bool>("commandModeEnabled");
        QTest::addColumn<bool>("sensitiveAppInFront");
        QTest::addColumn<int>("microphone"); // PermissionStatus
        QTest::addColumn<QString>("notReadyMessage"); // null: ready
        QTest::addColumn<QString>("selection"); // null: none
        QTest::addColumn<QString>("captureFailure"); // "", "permission", "device"
        QTest::addColumn<QString>("message");
        QTest::addColumn<quint64>("display");
        QTest::addColumn<QStringList>("media");
        QTest::addColumn<int>("captureStarts");

        const int granted = int(PermissionStatus::granted);
        // Null strings, not merely empty ones: startRefusals scripts a readiness message or a
        // selection only if the column is not null, and otherwise leaves the fixture as it is.
        const QString ready;
        const QString none;
        // Serves both as the probe's scripted answer and as the expected message, since the
        // refusal has to pass the probe's text on unchanged.
        const QString busy = QStringLiteral("Modell wird geladen … 40 %");
        QTest::newRow("command mode off comes before a sensitive app")
                << true << false << true << granted << ready << QStringLiteral("Text") << ""
                << QStringLiteral("Command Mode ist deaktiviert.") << twoSeconds << QStringList()
                << 0;
        QTest::newRow("command in front of a sensitive app")
                << true << true << true << granted << ready << QStringLiteral("Text") << ""
                << QStringLiteral("Command-Mode blockiert: KeePassXC ist eine sensible App.")
                << twoAndAHalfSeconds << QStringList() << 0;
        QTest::newRow("dictation in front of a sensitive app")
                << false << false << true << granted << ready << none << ""
                << QStringLiteral("Aufnahme blockiert: KeePassXC ist eine sensible App.")
                << twoAndAHalfSeconds << QStringList() << 0;
        // The recogniser is busy as well, but the message has to be the one about the microphone
        // and the probe must not even be asked.
        QTest::newRow("microphone denied, readiness not asked")
                << false << false << false << int(PermissionStatus::denied) << busy << none << ""
                << Lni(QStringLiteral("error.mic.denied.settings")) << twoAndAHalfSeconds
                << QStringList() << 0;
        QTest::newRow("microphone restricted")
                << true << true << false << int(PermissionStatus::restricted) << ready
                << QStringLiteral("Text") << "" << Lni(QStringLiteral("error.mic.denied.settings"))
                << twoAndAHalfSeconds << QStringList() << 0;
        QTest::newRow("recogniser not ready")
                << false << false << false << granted << busy << none << "" << busy
                << twoAndAHalfSeconds << QStringList() << 0;
        // Only white space is selected. Trimmed, nothing remains, so the refusal is the same as in
        // the next row, which has no selection at all.
        QTest::newRow("command with a blank selection")
                << true << true << false << granted << ready << QStringLiteral(" \n\t ") << ""
                << QStringLiteral("Kein markierter Text gefunden.") << twoSeconds << QStringList()
                << 0;
        QTest::newRow("command without a selection")
                << true << true << false << granted << ready << none << ""
                << QStringLiteral("Kein markierter Text gefunden.") << twoSeconds << QStringList()
                << 0;
        // This start gets as far as the capture, so the player has already been paused and has to
        // be resumed after the failure. The one capture start counts the attempt, although it did
        // not succeed.
        QTest::newRow("capture refused: microphone permission")
                << false << false << false << granted << ready << none << "permission"
                << Lni(QStringLiteral("error.mic.denied")) << threeSeconds
                << QStringList{"pause Spotify", "play Spotify"} << 1;
        QTest::newRow("capture fails: input device")
                << true << true << false << granted << ready << QStringLiteral("Text") << "device"
                << AudioError::inputDeviceUnavailable().userText() << threeSeconds
                << QStringList{"pause Spotify", "play Spotify"} << 1;
    }

    void startRefusals()
    {
        QFETCH(bool, command);
        QFETCH(bool, commandModeEnabled);
        QFETCH(bool, sensitiveAppInFront);
        QFETCH(int, microphone);
        QFETCH(QString, notReadyMessage);
        QFETCH(QString, selection);
        QFETCH(QString, captureFailure);
        QFETCH(QString, message);
        QFETCH(quint64, display);
        QFETCH(QStringList, media);
        QFETCH(int, captureStarts);

        DictationRunFixture &f = fixture();
        f.set(QStringLiteral("command_mode_enabled"), commandModeEnabled);
        if (sensitiveAppInFront)
            f.activeApp.bringPasswordManagerToFront();
        f.microphone.status = PermissionStatus(microphone);
        if (!notReadyMessage.isNull())
            f.readiness.notReadyMessage = notReadyMessage;
        if (!selection.isNull())
            f.pipeline.script.selection = selection;
        if (captureFailure == QLatin1String("permission"))
            f.pipeline.script.startFailure = RecordingError::microphonePermissionDenied();
        else if (captureFailure == QLatin1String("device"))
            f.pipeline.script.startFailure = AudioError::inputDeviceUnavailable();

        // The dictation rows pass a style override on purpose: the comparison with an empty
        // context below then also shows that a refused start leaves no override behind.
        const DictationRun::StartOutcome outcome =
                start(command ? Kind::command() : Kind::dictation(DictationStyle::formal));

        QVERIFY(!outcome.isStarted());
        QCOMPARE(outcome.failure().message, message);
        QCOMPARE(outcome.failure().displayNanoseconds, display);
        QCOMPARE(f.run().context(), DictationRun::Context());
        QCOMPARE(f.mediaPlayers.journal, media);
        QCOMPARE(f.pipeline.captureStarts(), captureStarts);
        // True only for the row where the recogniser's own text is the refusal; there the start
        // has to trigger one preparation. In the row with the denied microphone the probe has a
        // text too, but the message differs, so no preparation may happen. With a null readiness
        // text the comparison is false, because the expected message is never empty.
        const bool refusedForReadiness = message == notReadyMessage;
        QCOMPARE(f.readiness.prepareCalls, refusedForReadiness ? 1 : 0);
        // Applies to the denied and the restricted row. Both must open the microphone settings
        // exactly once, so a list with two equal entries would fail as well.
        if (microphone != int(PermissionStatus::granted)) {
            QCOMPARE(f.readiness.questions, 0);
            QCOMPARE(f.microphone.openedSettings, QList<PermissionKind>{PermissionKind::microphone});
        }
    }

    // A recogniser whose check was stale (the keyring was unlocked meanwhile) is asked again
    // after preparing: the first start after that goes ahead.
    void readinessRegainedWhilePreparingStarts()
    {
        DictationRunFixture &f = fixture();
        f.readiness.notReadyMessage = QStringLiteral("Schlüsselbund gesperrt");
        // A single call of start has to cover the whole way: the first answer is "not ready", one
        // preparation follows, the second answer is "ready", and the same call goes on to the
        // capture.
        f.readiness.readyAfterPrepare = true;
        QVERIFY(start(Kind::dictation()).isStarted());
        QCOMPARE(f.readiness.prepareCalls, 1);
        QCOMPARE(f.pipeline.captureStarts(), 1);
    }

    void interruptedRecordingEndsAtOnceAndSaysWhy_data()
    {
        // Both hotkey modes are tried because silence ends only a toggle dictation, whereas an
        // interrupted capture has to end a hold dictation too.
        QTest::addColumn<QString>("hotkeyMode");
        QTest::addColumn<bool>("audioCaptured");
        QTest::newRow("hold, audio captured") << "hold" << true;
        QTest::newRow("toggle, audio captured") << "toggle" << true;
        QTest::newRow("hold, nothing captured") << "hold" << false;
    }

    void interruptedRecordingEndsAtOnceAndSaysWhy()
    {
        QFETCH(QString, hotkeyMode);
        QFETCH(bool, audioCaptured);
        DictationRunFixture &f = fixture();
        f.set(QStringLiteral("hotkey_mode"), hotkeyMode);
        // Stopping now fails with an error of its own. The message must still name the lost sound
        // server and not the missing audio, which is only a consequence of it.
        if (!audioCaptured)
            f.pipeline.script.stopFailure = AudioError::noAudioData();
        std::optional<DictationRun::FinishOutcome> outcome;
        // The callback does what the test does elsewhere: it finishes the run. It has to be
        // configured before the interruption, because the test itself never calls finish here and
        // the outcome would stay empty.
        f.run().configureAutoStop([&f, &outcome]() -> QCoro::Task<> {
            outcome = co_await f.run().finish([](Progress) {});
        });
        QVERIFY(f.startDictation());

        f.pipeline.interruptCapture(); // from the audio thread in life; posted to this one
        // Runs the event loop until the posted interruption has passed through the callback and
        // finish has returned.
        QTRY_VERIFY(outcome.has_value());
        // The outcome is a failure even if the text was delivered, because the recording was cut
        // short. What was recognised travels along in lastTranscript.
        QVERIFY(!outcome->isDelivered());
        const DictationRun::Failure failure = outcome->failure();
        QCOMPARE(failure.message, AudioError::soundServerLost().userText());
        // What was captured still went the whole way: typed and into the history.
        QCOMPARE(failure.lastTranscript.has_value(), audioCaptured);
        QCOMPARE(f.transcriptionStore.entries().size(), audioCaptured ? 1 : 0);
        QCOMPARE(f.run().context(), DictationRun::Context());
    }

    // A focused password field is refused like a sensitive application while the guard is on:
    // nothing recorded is kept, nothing typed.
    void passwordFieldIsGuarded_data()
    {
        QTest::addColumn<bool>("command");
        QTest::addColumn<bool>("guardOn");
        QTest::addColumn<bool>("atStart"); // else it gets the focus during the recording
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("pasteboard");

        // The common middle of the messages. A prefix says that a start was blocked, and a suffix
        // says where the finished text went when the delivery was refused.
        const QString field = QStringLiteral("Ein Passwortfeld in Editor hat den Fokus.");
        QTest::newRow("dictation start")
                << false << true << true << QStringLiteral("Aufnahme blockiert: ") + field
                << QStringList();
        QTest::newRow("command start")
                << true << true << true << QStringLiteral("Command-Mode blockiert: ") + field
                << QStringList();
        // The field gets the focus after the start, so the text already exists when the guard
        // refuses to type it. It goes to the pasteboard instead of being lost. The test sets no
        // transcript; "hallo welt" is what the scripted pipeline yields by itself.
        QTest::newRow("dictation delivery")
                << false << true << false
                << "failed: " + field + " Text liegt in der Zwischenablage, nicht eingefügt."
                << QStringList{"hallo welt"};
        // A command would replace the selection, and that is refused in the same way.
        // "umgeschrieben" is the transform result the pipeline yields when the test scripts none.
        QTest::newRow("command delivery")
                << true << true << false
                << "failed: " + field + " Ergebnis liegt in der Zwischenablage, nicht eingefügt."
                << QStringList{"umgeschrieben"};
        // The field has the focus from the start on, yet with the guard off the text is typed as
        // usual and the pasteboard stays untouched.
        QTest::newRow("guard off")
                << false << false << true << QStringLiteral("hallo welt") << QStringList();
    }

    void passwordFieldIsGuarded()
    {
        QFETCH(bool, command);
        QFETCH(bool, guardOn);
        QFETCH(bool, atStart);
        QFETCH(QString, outcome);
        QFETCH(QStringList, pasteboard);

        DictationRunFixture &f = fixture();
        f.set(QStringLiteral("privacy_guard_enabled"), guardOn);
        f.set(QStringLiteral("command_mode_enabled"), true);
        f.pipeline.script.selection = QStringLiteral("Text");
        f.pipeline.script.passwordFieldFocused = atStart;
        const DictationRun::StartOutcome started =
                start(command ? Kind::command() : Kind::dictation());
        // The rows that are refused at the start end in this branch. A row that ought to start
        // cannot pass here by mistake, because its expected outcome is either the delivered text
        // or begins with "failed: ", and neither equals the message of a refused start.
        if (!started.isStarted()) {
            QCOMPARE(started.failure().message, outcome);
            QCOMPARE(started.failure().displayNanoseconds, twoAndAHalfSeconds);
            QVERIFY(!f.pipeline.isCapturing());
            QCOMPARE(f.run().context(), DictationRun::Context());
            // Looks at the player's state and not at its journal, so never pausing it and pausing
            // then resuming it are equally good.
            QVERIFY(f.mediaPlayers.playing.contains(MediaPlayer::spotify));
            return;
        }
        // In the delivery rows the focus changes here, between start and finish. In the row with
        // the guard off the value was already true and changes nothing.
        f.pipeline.script.passwordFieldFocused = true;
        const DictationRun::FinishOutcome result = finish();
        QCOMPARE(DictationRunFixture::describe(result), outcome);
        QCOMPARE(f.pasteboard, pasteboard);
        const bool typed = result.isDelivered();
        // A dictation is typed through "inject" and a command through "replaceSelection". Adding
        // the two counts lets one check serve both kinds: one entry if the text was delivered,
        // none of either kind if it was refused.
        QCOMPARE(
                f.pipeline.journalStartingWith(QStringLiteral("inject ")).size()
                        + f.pipeline.journalStartingWith(QStringLiteral("replaceSelection ")).size(),
                typed ? 1 : 0);
    }

    void startWhileActiveLeavesTheActiveRunAlone()
    {
        DictationRunFixture &f = fixture();
        // The blanks and the line break around the selection are there to be trimmed: the context
        // has to hold "Hallo Welt".
        QVERIFY(startCommand(QStringLiteral("  Hallo Welt \n")));
        const DictationRun::Context active = f.run().context();
        QVERIFY(active.command);
        QCOMPARE(active.command->selection, QStringLiteral("Hallo Welt"));
        // The run and its command share one start time; two separate readings of the clock could
        // differ.
        QCOMPARE(active.startedAt, active.command->startedAt);

        const DictationRun::StartOutcome again = start(Kind::dictation(DictationStyle::casual));

        QVERIFY(!again.isStarted());
        QCOMPARE(again.failure(),
                 (DictationRun::StartFailure{QStringLiteral("Aufnahme läuft bereits."),
                                             twoSeconds}));
        // The whole context is compared, so the refused dictation may change neither the start
        // time nor the selection, nor leave its casual style behind. The single capture start
        // shows that it was turned away before the capture.
        QCOMPARE(f.run().context(), active);
        QCOMPARE(f.pipeline.captureStarts(), 1);
    }

    void successfulStartsRecordTheirTime()
    {
        DictationRunFixture &f = fixture();
        // Read before the start, as the lower bound for the time that the run records.
        const QDateTime before = QDateTime::currentDateTime();
        const DictationRun::StartOutcome dictation = start(Kind::dictation(DictationStyle::code));
        QVERIFY(dictation.isStarted());
        QVERIFY(dictation.startedAt() >= before);
        QCOMPARE(f.run().context().startedAt, dictation.startedAt());
        QCOMPARE(f.run().context().styleOverride, DictationStyle::code);
        QVERIFY(!f.run().context().command);
        // A pause without a play: the player stays silent for as long as the recording goes on.
        QCOMPARE(f.mediaPlayers.journal, QStringList{"pause Spotify"});
        // Without this the command below would be refused, because a recording would still be
        // active.
        finish();

        QVERIFY(startCommand(QStringLiteral("Text")));
        QCOMPARE(f.run().context().startedAt, f.run().context().command->startedAt);
        // The dictation before had the code style as its override, and none of that may carry over
        // into the command run.
        QVERIFY(!f.run().context().styleOverride);
    }

    // The microphone prompt keeps the first start waiting; a second start must not reach the
    // capture as well.
    void aStartWhileAnotherWaitsIsRefused()
    {
        DictationRunFixture &f = fixture();
        // An undecided permission makes start ask for it, and the delayed answer keeps that start
        // suspended for 300 ms, long enough for the second one to arrive.
        f.microphone.status = PermissionStatus::unknown;
        f.microphone.requestDelayMs = 300;

        // A QCoro task begins to run when it is called, not when it is awaited. The first start is
        // therefore already waiting for the permission when the second is made, and the task has
        // to be kept so that it can be awaited later.
        QCoro::Task<DictationRun::StartOutcome> first = f.run().start(Kind::dictation());
        const DictationRun::StartOutcome second = start(Kind::dictation());
        QVERIFY(!second.isStarted());
        QCOMPARE(second.failure().message, QStringLiteral("Aufnahme läuft bereits."));

        // Tasks can be moved but not copied. Awaiting the first one now lets the permission answer
        // arrive, and its start has to go through undisturbed by the refusal in between.
        const auto firstOutcome = awaitTask(std::move(first));
        QVERIFY(firstOutcome.value->isStarted());
        QCOMPARE(f.pipeline.captureStarts(), 1);
        // One request in total: the second start was refused before it could ask for the
        // permission again.
        QCOMPARE(f.microphone.requests, 1);
    }

    void finishRoads_data()
    {
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QVariantMap>("settings");
        // The part before the first colon selects what finishRoads scripts, and the rest is the
        // text for it. "cleaned:Hallo Welt." is a clean-up that returns "Hallo Welt."; an empty
        // column scripts nothing and leaves the pipeline's own behaviour.
        QTest::addColumn<QString>("cleanup"); // "", "cleaned:…", "agent:…", "fail:…", "agentfail:…"
        QTest::addColumn<QString>("translationFailure"); // empty: the translation succeeds
        QTest::addColumn<QString>("outcome");
        // Compared only in the rows whose outcome is a failure.
        QTest::addColumn<QString>("lastTranscript"); // "<none>" for none
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("history"); // empty: no entry
        QTest::addColumn<QString>("logLine");
        // Shows whether a failure has switched clean-up off for later dictations as well.
        QTest::addColumn<bool>("llmEnabledAfter");

        const QVariantMap cleanupOn{{"llm_enabled", true}};
        const QVariantMap translateOn{{"translate_inline_enabled", true}, {"llm_enabled", true}};
        const QString none = QStringLiteral("<none>");
        const QString noTranslation;

        // The snippet changed the transcript, so the history keeps "mfg" as raw text next to the
        // expansion. With clean-up off, no processing step is reported, only the injection.
        QTest::newRow("clean-up off, snippet expands")
                << "mfg" << QVariantMap() << "" << noTranslation << "Mit freundlichen Grüßen"
                << none << "injecting"
                << "Mit freundlichen Grüßen|mfg|de|Editor"
                << "" << false;
        // Nothing changed the text, so the raw text stays absent. The language comes from the
        // setting; rows without it expect "de".
        QTest::newRow("clean-up off, nothing changes")
                << "hallo welt" << QVariantMap{{"language", "sl"}} << "" << noTranslation
                << "hallo welt" << none << "injecting"
                << "hallo welt||sl|Editor"
                << "" << false;
        QTest::newRow("cleaned text, raw text kept")
                << "hallo welt" << cleanupOn << "cleaned:Hallo Welt." << noTranslation
                << "Hallo Welt." << none << "processing,injecting"
                << "Hallo Welt.|hallo welt|de|Editor"
                << "" << true;
        // Fixes the order of the two steps. "m f g" becomes the trigger "mfg" only through
        // clean-up, so the snippets have to be expanded after it. The raw text is the transcript
        // from before both steps.
        QTest::newRow("cleaned to a snippet trigger, expanded")
                << "m f g" << cleanupOn << "cleaned:mfg" << noTranslation
                << "Mit freundlichen Grüßen" << none << "processing,injecting"
                << "Mit freundlichen Grüßen|m f g|de|Editor"
                << "" << true;
        QTest::newRow("voice agent answers")
                << "hey Vexlo wie spät ist es" << cleanupOn << "agent:Es ist zwölf."
                << noTranslation << "Es ist zwölf." << none << "processing,injecting"
                << "Es ist zwölf.|hey Vexlo wie spät ist es|de|Editor"
                << "" << true;
        // A failed clean-up costs the user nothing but the clean-up: the transcript still passes
        // through the snippets and is typed. This row leaves llm_auto_disable_on_error unset,
        // which counts as on, so llm_enabled is false afterwards. The next row sets it to false
        // and keeps clean-up on.
        QTest::newRow("clean-up fails: delivered as it was, clean-up off")
                << "mfg" << cleanupOn << "fail:Anbieter nicht erreichbar" << noTranslation
                << "Mit freundlichen Grüßen" << none << "processing,injecting"
                << "Mit freundlichen Grüßen|mfg|de|Editor"
                << "LLM post-processing failed: Anbieter nicht erreichbar" << false;
        QTest::newRow("clean-up fails, auto-disable off")
                << "hallo"
                << QVariantMap{{"llm_enabled", true}, {"llm_auto_disable_on_error", false}}
                << "fail:Anbieter nicht erreichbar" << noTranslation << "hallo" << none
                << "processing,injecting"
                << "hallo||de|Editor"
                << "LLM post-processing failed: Anbieter nicht erreichbar" << true;
        // Unlike a failed clean-up, a failed question to the agent is not typed as plain text:
        // there is no injection, no history entry and no last transcript. Clean-up also stays
        // switched on.
        QTest::newRow("voice agent request fails")
                << "hey vexlo wetter" << cleanupOn << "agentfail:Agent antwortet nicht"
                << noTranslation << "failed: Agent antwortet nicht" << none << "processing"
                << ""
                << "Voice-Agent request failed: Agent antwortet nicht" << true;
        // Clean-up is on and would return "nie". That word must not turn up, because the
        // translation takes the place of clean-up. The entry is stored under the target language
        // "en" instead of the spoken one.
        QTest::newRow("translation, built-in triggers for an empty setting")
                << "auf Englisch, hallo welt"
                << QVariantMap{{"translate_inline_enabled", true},
                               {"llm_enabled", true},
                               {"translate_triggers", ""}}
                << "cleaned:nie" << noTranslation << "Hello world" << none << "processing,injecting"
                << "Hello world|auf Englisch, hallo welt|en|Editor"
                << "" << true;
        // llm_enabled is not set, so translating does not depend on clean-up. The setting maps "zu
        // spanisch" to ES; it has to match "zu Spanisch" in spite of the capital letter, and the
        // history shows the language as "es".
        QTest::newRow("translation, the user's triggers")
                << "zu Spanisch mfg"
                << QVariantMap{{"translate_inline_enabled", true},
                               {"translate_triggers", "zu spanisch=ES"}}
                << "" << noTranslation << "Hello world" << none << "processing,injecting"
                << "Hello world|zu Spanisch mfg|es|Editor"
                << "" << false;
        QTest::newRow("translation fails") << "auf Englisch hallo welt" << translateOn << ""
                                           << "Kein Übersetzungsdienst"
                                           << "failed: "
                        + TranslateError::noProviderAvailable("Kein Übersetzungsdienst").userText()
                                           << ""
                                           << "processing"
                                           << ""
                                           << "Inline-Translate failed: "
                        + TranslateError::noProviderAvailable("Kein Übersetzungsdienst").userText()
                                           << true;
        // Nothing follows the trigger, so there is nothing to translate, and the words are treated
        // as an ordinary dictation.
        QTest::newRow("a trigger alone is cleaned up")
                << "auf Englisch" << translateOn << "cleaned:Auf Englisch." << noTranslation
                << "Auf Englisch." << none << "processing,injecting"
                << "Auf Englisch.|auf Englisch|de|Editor"
                << "" << true;
        // Clean-up runs without a scripted result and the text comes back unchanged, so no raw
        // text is stored.
        QTest::newRow("inline translation off")
                << "auf Englisch hallo" << cleanupOn << "" << noTranslation << "auf Englisch hallo"
                << none << "processing,injecting"
                << "auf Englisch hallo||de|Editor"
                << "" << true;
    }

    void finishRoads()
    {
        QFETCH(QString, transcript);
        QFETCH(QVariantMap, settings);
        QFETCH(QString, cleanup);
        QFETCH(QString, translationFailure);
        QFETCH(QString, outcome);
        QFETCH(QString, lastTranscript);
        QFETCH(QString, progress);
        QFETCH(QString, history);
        QFETCH(QString, logLine);
        QFETCH(bool, llmEnabledAfter);

        DictationRunFixture &f = fixture();
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            f.set(it.key(), it.value());
        f.pipeline.script.transcript = transcript;
        // Takes everything after the first colon, so a text that itself contains colons stays
        // whole.
        const QString cleanupText = cleanup.section(QLatin1Char(':'), 1);
        // The prefixes exclude one another, so at most one result is scripted. The last one wraps
        // the text error in an AgentRequestError: the type of the exception, not its text,
        // separates a failed agent request from a failed clean-up.
        if (cleanup.startsWith(QLatin1String("cleaned:")))
            f.pipeline.script.cleanupOutcome = CleanupOutcome::cleaned(cleanupText);
        else if (cleanup.startsWith(QLatin1String("agent:")))
            f.pipeline.script.cleanupOutcome = CleanupOutcome::agentAnswer(cleanupText);
        else if (cleanup.startsWith(QLatin1String("fail:")))
            f.pipeline.script.cleanupFailure = std::make_exception_ptr(TextError(cleanupText));
        else if (cleanup.startsWith(QLatin1String("agentfail:")))
            f.pipeline.script.cleanupFailure =
                    std::make_exception_ptr(LLMPostProcessing::AgentRequestError(
                            std::make_exception_ptr(TextError(cleanupText))));
        if (!translationFailure.isEmpty())
            f.translator.failure = std::make_exception_ptr(
                    TranslateError::noProviderAvailable(translationFailure));

        // Has to exist before the run begins, or the lines written during it would not be
        // captured.
        LogCapture log;
        QVERIFY(f.startDictation());
        const DictationRun::FinishOutcome result = finish();

        QCOMPARE(DictationRunFixture::describe(result), outcome);
        if (!result.isDelivered())
            QCOMPARE(result.failure().lastTranscript.value_or(QStringLiteral("<none>")),
                     lastTranscript);
        QCOMPARE(progressText(m_progress), progress);
        QCOMPARE(f.transcriptionStore.entries().size(), history.isEmpty() ? 0 : 1);
        if (!history.isEmpty())
            QCOMPARE(historyLine(f.transcriptionStore.entries().constFirst()), history);
        // In this table injection and history go together: a row with an empty history column also
        // requires that nothing was typed.
        QCOMPARE(f.pipeline.journalStartingWith(QStringLiteral("inject ")).size(),
                 history.isEmpty() ? 0 : 1);
        // The three kinds of failure line are gathered into one list. The comparison then demands
        // the expected line exactly once and rules out a line of another kind beside it, while
        // unrelated log lines do no harm.
        const QStringList failureLines =
                log.linesStartingWith(QStringLiteral("LLM post-processing failed: "))
                + log.linesStartingWith(QStringLiteral("Voice-Agent request failed: "))
                + log.linesStartingWith(QStringLiteral("Inline-Translate failed: "));
        QCOMPARE(failureLines, logLine.isEmpty() ? QStringList() : QStringList{logLine});
        QCOMPARE(f.settings.boolean(QStringLiteral("llm_enabled")), llmEnabledAfter);
        // Translation and clean-up never meet in one dictation.
        if (!f.translator.calls.isEmpty())
            QVERIFY(f.pipeline.journalStartingWith(QStringLiteral("cleanup ")).isEmpty());
        QCOMPARE(f.run().context(), DictationRun::Context());
        // Failed rows are held to this as well: whichever way a run ends, the player is paused
        // once and resumed once.
        QCOMPARE(f.mediaPlayers.journal, (QStringList{"pause Spotify", "play Spotify"}));
    }

    void translationGetsTheRequestWithoutItsTrigger()
    {
        DictationRunFixture &f = fixture();
        f.set(QStringLiteral("translate_inline_enabled"), true);
        // The colon and the blank belong to what is cut off: the translator has to receive "guten
        // Morgen" with the target "en" and no punctuation in front.
        f.pipeline.script.transcript = QStringLiteral("Ins Englische: guten Morgen");
        QVERIFY(f.startDictation());
        // The pill tints itself while the target is set.
        QStringList targets;
        // Connected after the start, so only the changes made during finish are recorded. The
        // target is read at the moment of the signal: first "en" when it is set, then "-" when the
        // run clears its context. A further signal in between would add a third entry and fail the
        // comparison.
        connect(&f.run(), &DictationRun::contextChanged, this, [&] {
            targets.append(f.run().context().translateTarget.value_or(QStringLiteral("-")));
        });
        finish();
        QCOMPARE(f.translator.calls, QStringList{QStringLiteral("guten Morgen|en")});
        QCOMPARE(targets, (QStringList{"en", "-"}));
    }

    // These failures come before there is any text. They differ in whether a recording existed:
    // without one, no player was paused and the media journal stays empty; with one, the player
    // has to be resumed.
    void finishFailuresEndTheRun_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("stopFails");
        QTest::addColumn<bool>("recognitionFails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("media");

        const QStringList pausedAndResumed{"pause Spotify", "play Spotify"};
        QTest::newRow("no active run")
                << false << false << false << "Keine aktive Aufnahme." << QStringList();
        QTest::newRow("no audio recorded")
                << true << true << false << AudioError::noAudioData().userText()
                << pausedAndResumed;
        QTest::newRow("recognition fails")
                << true << false << true << STTError::transcriptionEmpty().userText()
                << pausedAndResumed;
    }

    void finishFailuresEndTheRun()
    {
        QFETCH(bool, active);
        QFETCH(bool, stopFails);
        QFETCH(bool, recognitionFails);
        QFETCH(QString, message);
        QFETCH(QStringList, media);

        DictationRunFixture &f = fixture();
        if (stopFails)
            f.pipeline.script.stopFailure = AudioError::noAudioData();
        if (recognitionFails)
            f.pipeline.script.transcribeFailure =
                    std::make_exception_ptr(STTError::transcriptionEmpty());
        if (active)
            QVERIFY(f.startDictation());

        const DictationRun::FinishOutcome outcome = finish();

        QVERIFY(!outcome.isDelivered());
        // The whole failure is compared, so the absent last transcript is checked too: nothing was
        // recognised that could be offered again.
        QCOMPARE(outcome.failure(), (DictationRun::Failure{message, std::nullopt}));
        // The run gave up before its first step, so the caller was never told of processing or
        // injecting.
        QCOMPARE(m_progress, QList<Progress>());
        QCOMPARE(f.run().context(), DictationRun::Context());
        QCOMPARE(f.mediaPlayers.journal, media);
        QVERIFY(f.transcriptionStore.entries().isEmpty());
    }

    // The rows fix the order of precedence: the override given at the start, then the rule for the
    // app in front if power mode is on, then the stored style. A stored style that is not known
    // counts as "none" and does not stop the run.
    void cleanupStyle_data()
    {
        QTest::addColumn<QVariant>("styleOverride"); // a raw value, or invalid for none
        QTest::addColumn<bool>("powerMode");
        QTest::addColumn<bool>("ruleForTheApp");
        QTest::addColumn<QString>("storedStyle");
        QTest::addColumn<QString>("style");

        // Override, rule and stored style are three different values here (formal, casual, code),
        // so the result shows which source was used.
        QTest::newRow("override wins") << QVariant("formal") << true << true << "code"
                                       << "formal";
        QTest::newRow("power mode rule") << QVariant() << true << true << "code"
                                         << "casual";
        QTest::newRow("power mode without a rule") << QVariant() << true << false << "code"
                                                   << "code";
        // The rule exists but is passed over, because power mode is off.
        QTest::newRow("power mode off") << QVariant() << false << true << "humanized"
                                        << "humanized";
        QTest::newRow("unknown stored style") << QVariant() << false << false << "shouting"
                                              << "none";
    }

    void cleanupStyle()
    {
        QFETCH(QVariant, styleOverride);
        QFETCH(bool, powerMode);
        QFETCH(bool, ruleForTheApp);
        QFETCH(QString, storedStyle);
        QFETCH(QString, style);

        DictationRunFixture &f = fixture();
        f.set(QStringLiteral("llm_enabled"), true);
        f.set(QStringLiteral("power_mode_enabled"), powerMode);
        f.set(QStringLiteral("dictation_style"), storedStyle);
        // The rule is tied to the app identifier and not to the display name alone. It always asks
        // for casual, which no row uses as its stored style.
        if (ruleForTheApp)
            f.powerModeStore.add(QStringLiteral("org.example.Editor"), QStringLiteral("Editor"),
                                 DictationStyle::casual);
        // Stays empty for an invalid variant. An absent override and an override that says "none"
        // are different things, and only the first lets the later sources decide.
        std::optional<DictationStyle> override;
        if (styleOverride.isValid())
            override = fromRawValue<DictationStyle>(styleOverride.toString());

        QVERIFY(f.startDictation(override));
        finish();

        // The journal entry carries the text and the style, as in "cleanup hallo welt|casual".
        // Comparing the whole list also shows that clean-up was asked exactly once.
        QCOMPARE(f.pipeline.journalStartingWith(QStringLiteral("cleanup ")),
                 QStringList{QStringLiteral("cleanup hallo welt|") + style});
    }

    void dictionaryCorrectsBeforeEverythingElse()
    {
        DictationRunFixture &f = fixture();
        f.dictionaryStore.add(QStringLiteral("Kubernetis"), QStringLiteral("Kubernetes"));
        f.set(QStringLiteral("llm_enabled"), true);
        f.pipeline.script.transcript = QStringLiteral("Kubernetis läuft");
        QVERIFY(f.startDictation());
        const DictationRun::FinishOutcome outcome = finish();
        // Clean-up already receives the corrected spelling, which shows that the dictionary comes
        // first. The style is "none" because the test sets neither an override nor a stored style.
        QCOMPARE(f.pipeline.journalStartingWith(QStringLiteral("cleanup ")),
                 QStringList{QStringLiteral("cleanup Kubernetes läuft|none")});
        QCOMPARE(outcome.deliveredText(), QStringLiteral("Kubernetes läuft"));
        // Neither clean-up nor snippets changed the corrected text: no raw text.
        QCOMPARE(f.transcriptionStore.entries().constFirst().rawText, std::nullopt);
    }

    // Three places may receive the text: the active pad, the focused window or the pasteboard. The
    // injected column counts attempts, so it is true even in rows where the injector reports a
    // problem.
    void delivery_data()
    {
        QTest::addColumn<bool>("activePad");
        QTest::addColumn<bool>("sensitiveAtDelivery");
        QTest::addColumn<int>("injection");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("injected");
        QTest::addColumn<QStringList>("pasteboard");
        QTest::addColumn<int>("history");

        const int accessibility = int(Outcome::accessibility);
        QTest::newRow("focused field")
                << false << false << accessibility << "hallo welt" << true << QStringList() << 1;
        QTest::newRow("pasted") << false << false << int(Outcome::pasted) << "hallo welt" << true
                                << QStringList() << 1;
        // The pad takes the text and nothing is typed into the window, so the sensitive app in
        // front is no obstacle. The history entry is still written.
        QTest::newRow("active pad, even with a sensitive app in front")
                << true << true << accessibility << "hallo welt" << false << QStringList() << 1;
        // The only row without a history entry: text meant for a sensitive app is put on the
        // pasteboard and recorded nowhere else.
        QTest::newRow("sensitive app came to the front")
                << false << true << accessibility
                << "failed: KeePassXC ist eine sensible App. Text liegt in der Zwischenablage, "
                   "nicht eingefügt."
                << false << QStringList{"hallo welt"} << 0;
        // Reported as a failure because nobody can tell whether the paste arrived, yet the history
        // keeps the text. The pasteboard seen by the fixture stays empty, since the run does not
        // write to it a second time.
        QTest::newRow("accessibility missing")
                << false << false << int(Outcome::pasteWithoutAccessibility)
                << "failed: Accessibility fehlt. Paste wurde versucht, Text bleibt im Clipboard."
                << true << QStringList() << 1;
        // The injector left the text on the clipboard itself.
        QTest::newRow("another window came to the front")
                << false << false << int(Outcome::targetChanged)
                << "failed: Ein anderes Fenster kam nach vorn. Text liegt in der Zwischenablage, "
                   "nicht eingefügt."
                << true << QStringList() << 1;
    }

    void delivery()
    {
        QFETCH(bool, activePad);
        QFETCH(bool, sensitiveAtDelivery);
        QFETCH(int, injection);
        QFETCH(QString, outcome);
        QFETCH(bool, injected);
        QFETCH(QStringList, pasteboard);
        QFETCH(int, history);

        DictationRunFixture &f = fixture();
        QUuid pad;
        if (activePad) {
            pad = f.scratchpadStore.createPad(QStringLiteral("Notizen")).id;
            // Existing content makes the join visible: the dictation has to be appended on a line
            // of its own, giving "erste\nhallo welt", and must not replace what is there.
            f.scratchpadStore.updateContent(pad, QStringLiteral("erste"));
            f.scratchpadStore.setActivePadID(pad);
        }
        f.pipeline.script.injectOutcome = Outcome(injection);
        QVERIFY(f.startDictation());
        // Done only after the start, because a sensitive app in front at that point would have
        // refused the recording itself.
        if (sensitiveAtDelivery)
            f.activeApp.bringPasswordManagerToFront();

        const DictationRun::FinishOutcome result = finish();

        QCOMPARE(DictationRunFixture::describe(result), outcome);
        // A delivery that fails after recognition hands the text back, so the caller can still
        // offer it.
        if (!result.isDelivered())
            QCOMPARE(result.failure().lastTranscript, QStringLiteral("hallo welt"));
        QCOMPARE(f.pipeline.journalStartingWith(QStringLiteral("inject ")).size(), injected ? 1 : 0);
        QCOMPARE(f.pasteboard, pasteboard);
        QCOMPARE(f.transcriptionStore.entries().size(), history);
        if (activePad) {
            for (const ScratchpadPad &each : f.scratchpadStore.pads()) {
                if (each.id == pad)
                    QCOMPARE(each.content, QStringLiteral("erste\nhallo welt"));
            }
        }
    }

    void historyEntryFields()
    {
        DictationRunFixture &f = fixture();
        // Has two blanks in a row and a line break, to show that the text is stored exactly as
        // spoken and how its words are counted.
        f.pipeline.script.transcript = QStringLiteral("eins  zwei\ndrei");
        QVERIFY(f.startDictation());
        // Gives the recording a known least length. The check below asks for 100 ms only, which
        // leaves room for an imprecise timer.
        QTest::qWait(120);
        // The name disappears between start and finish. The entry must not have one either, so it
        // is read when the text is delivered and not when the recording begins.
        f.activeApp.snapshot.localizedName.reset();
        // One second of slack, so a timestamp kept to whole seconds would pass as well.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        finish();

        QCOMPARE(f.transcriptionStore.entries().size(), 1);
        const TranscriptionEntry entry = f.transcriptionStore.entries().constFirst();
        QVERIFY(!entry.id.isNull());
        QCOMPARE(entry.text, QStringLiteral("eins  zwei\ndrei"));
        // Only blanks separate words, so "zwei\ndrei" counts as one and the total is 2, not 3.
        QCOMPARE(entry.wordCount, 2);
        // The upper bound is there for the unit: the same wait given in microseconds would be
        // above 100000 and fail.
        QVERIFY2(entry.durationMs >= 100 && entry.durationMs < 10000,
                 qPrintable(QString::number(entry.durationMs)));
        QVERIFY(entry.timestamp >= before);
        QCOMPARE(entry.appName, std::nullopt);
        QCOMPARE(entry.language, QStringLiteral("de"));
    }

    // Downloading and loading have a label worth showing, because it tells of progress. The other
    // states that are not ready share one general message.
    void readinessMessage_data()
    {
        QTest::addColumn<ModelReadiness>("readiness");
        QTest::addColumn<QString>("message"); // null: ready
        const QString preparing = Lni(QStringLiteral("dictation.preparing_model"));
        QTest::newRow("ready") << ModelReadiness(ModelReadinessStatus::ready(), "Bereit", "")
                               << QString();
        QTest::newRow("downloading shows its label")
                << ModelReadiness(ModelReadinessStatus::downloading(0.4, "40 %"), "Lädt 40 %", "")
                << "Lädt 40 %";
        QTest::newRow("loading shows its label")
                << ModelReadiness(ModelReadinessStatus::loading(), "Wird geladen", "")
                << "Wird geladen";
        QTest::newRow("not downloaded")
                << ModelReadiness(ModelReadinessStatus::notDownloaded(), "Nicht geladen", "")
                << preparing;
        // Neither the label "Fehler" nor the reason "kaputt" reaches the user through this
        // message.
        QTest::newRow("failed") << ModelReadiness(ModelReadinessStatus::failed("kaputt"), "Fehler",
                                                  "")
                                << preparing;
    }

    void readinessMessage()
    {
        QFETCH(ModelReadiness, readiness);
        QFETCH(QString, message);
        // Counts how often the probe reads the state. Readiness changes while the application
        // runs, so an answer kept from an earlier call would be out of date.
        int reads = 0;
        const SpeechReadinessProbe probe = SpeechReadinessProbe::over(
                [&] {
                    ++reads;
                    return readiness;
                },
                []() -> QCoro::Task<> { co_return; });
        QCOMPARE(probe.notReadyMessage(), message.isNull() ? std::nullopt : std::optional(message));
        // Only the count matters here, so the answer is dropped. Two calls have to mean two reads.
        probe.notReadyMessage();
        QCOMPARE(reads, 2);
    }

    // Fixes what separates words: blanks do, line breaks and tabs do not. Several blanks in a row
    // make one gap, and blanks at either end add no empty word.
    void wordCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("words");
        QTest::newRow("two spaces") << "zwei  Wörter" << qint64(2);
        QTest::newRow("line break only") << "zwei\nWörter" << qint64(1);
        QTest::newRow("tab only") << "zwei\tWörter" << qint64(1);
        QTest::newRow("blanks around") << "  a b  " << qint64(2);
        QTest::newRow("empty") << "" << qint64(0);
    }

    void wordCount()
    {
        QFETCH(QString, text);
        QFETCH(qint64, words);
        QCOMPARE(DictationRun::wordCount(text), words);
    }

    // The inbox gets a copy of the dictation over HTTP, and the number of requests at a loopback
    // server tells whether it was sent.
    void inbox_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("endpoint"); // empty: the loopback server
        QTest::addColumn<int>("injection");
        QTest::addColumn<int>("cards");
        QTest::newRow("enabled") << true << "" << int(Outcome::accessibility) << 1;
        // A missing accessibility permission makes the delivery a failure, but the card is sent
        // all the same.
        QTest::newRow("enabled, accessibility missing")
                << true << "" << int(Outcome::pasteWithoutAccessibility) << 1;
        QTest::newRow("disabled") << false << "" << int(Outcome::accessibility) << 0;
        // Refused by the client, not sent to its default endpoint instead.
        QTest::newRow("an address that does not parse")
                << true << "http://local host:3850/ cards" << int(Outcome::accessibility) << 0;
    }

    void inbox()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, endpoint);
        QFETCH(int, injection);
        QFETCH(int, cards);

        LoopbackHttpServer server;
        QVERIFY(server.start());
        // The handler answers 201, so the client meets a successful creation and has no reason to
        // try again, which would spoil the count.
        server.setHandler([](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::Response::json("{}", 201);
        });
        DictationRunFixture &f = fixture();
        f.set(QStringLiteral("inbox_enabled"), enabled);
        // The server picks the address for the ordinary rows, so it has to be started before its
        // URL is asked for.
        f.set(QStringLiteral("inbox_endpoint"),
              endpoint.isEmpty() ? server.url(QStringLiteral("/cards")).toString() : endpoint);
        f.pipeline.script.injectOutcome = Outcome(injection);
        f.pipeline.script.transcript = QStringLiteral("Einkaufsliste: Milch");

        LogCapture log;
        QVERIFY(f.startDictation());
        finish();

        // finish does not tell whether the card has arrived. Waiting for the client to become
        // idle, for five seconds at most, comes before the count; without it the expected zero
        // would prove nothing and the expected one could come too early.
        QVERIFY(f.inboxClient.drain(std::chrono::seconds(5)));
        QCOMPARE(server.requestCount(), cards);
        // The complaint about the address is expected in exactly one row. With the inbox disabled,
        // or with the server's own URL, the line must be absent.
        QCOMPARE(log.contains(
                         QStringLiteral("[Vexlo.inbox] Endpoint abgelehnt — keine gültige URL")),
                 enabled && !endpoint.isEmpty());
        if (cards) {
            const QJsonObject card =
                    QJsonDocument::fromJson(server.requests().constFirst().body).object();
            QCOMPARE(server.requests().constFirst().path, QByteArray("/cards"));
            QCOMPARE(card.value(QStringLiteral("body")).toString(),
                     QStringLiteral("Einkaufsliste: Milch"));
        }
    }

    // A command run sends the selection and the spoken instruction to the transform and then
    // replaces the selection with the result. The replaced column counts attempts, including those
    // that end in a failure message.
    void commandFinish_data()
    {
        QTest::addColumn<QString>("transformFailure");
        QTest::addColumn<bool>("sensitiveAtDelivery");
        QTest::addColumn<int>("replacement");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("lastTranscript"); // "<none>" for none
        QTest::addColumn<QString>("progress");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QStringList>("pasteboard");

        const int accessibility = int(Outcome::accessibility);
        const QString none = QStringLiteral("<none>");
        QTest::newRow("replaced") << "" << false << accessibility << "Sehr geehrte Damen" << none
                                  << "processing,injecting" << true << QStringList();
        QTest::newRow("pasted with accessibility")
                << "" << false << int(Outcome::pasted) << "Sehr geehrte Damen" << none
                << "processing,injecting" << true << QStringList();
        // There is no result yet, so the run stops after processing, nothing touches the selection
        // and no last transcript is handed back.
        QTest::newRow("transform fails")
                << "Leere Antwort" << false << accessibility << "failed: Leere Antwort" << none
                << "processing" << false << QStringList();
        // The guard looks again just before the replacement. The injecting step has been announced
        // by then, but the result goes to the pasteboard and the selection stays as it was.
        QTest::newRow("sensitive app came to the front")
                << "" << true << accessibility
                << "failed: KeePassXC ist eine sensible App. Ergebnis liegt in der Zwischenablage, "
                   "nicht eingefügt."
                << "Sehr geehrte Damen"
                << "processing,injecting" << false << QStringList{"Sehr geehrte Damen"};
        // The result is handed back as the last transcript, although the replacement was
        // attempted, because its arrival cannot be confirmed.
        QTest::newRow("pasted without accessibility is no success")
                << "" << false << int(Outcome::pasteWithoutAccessibility)
                << "failed: Accessibility fehlt. Paste wurde versucht, Ergebnis bleibt im "
                   "Clipboard."
                << "Sehr geehrte Damen"
                << "processing,injecting" << true << QStringList();
        QTest::newRow("another window came to the front")
                << "" << false << int(Outcome::targetChanged)
                << "failed: Ein anderes Fenster kam nach vorn. Ergebnis liegt in der "
                   "Zwischenablage, nicht eingefügt."
                << "Sehr geehrte Damen"
                << "processing,injecting" << true << QStringList();
    }

    void commandFinish()
    {
        QFETCH(QString, transformFailure);
        QFETCH(bool, sensitiveAtDelivery);
        QFETCH(int, replacement);
        QFETCH(QString, outcome);
        QFETCH(QString, lastTranscript);
        QFETCH(QString, progress);
        QFETCH(bool, replaced);
        QFETCH(QStringList, pasteboard);

        DictationRunFixture &f = fixture();
        // The dictionary applies to spoken instructions too: the transform below has to receive
        // "formell" where "formel" was recognised.
        f.dictionaryStore.add(QStringLiteral("formel"), QStringLiteral("formell"));
        f.pipeline.script.transcript = QStringLiteral("mach das formel");
        f.pipeline.script.transformResult = QStringLiteral("Sehr geehrte Damen");
        if (!transformFailure.isEmpty())
            f.pipeline.script.transformFailure =
                    std::make_exception_ptr(TextError(transformFailure));
        f.pipeline.script.replaceOutcome = Outcome(replacement);
        QVERIFY(startCommand(QStringLiteral(" hallo zusammen ")));
        // Between start and finish, since the start would otherwise have been refused.
        if (sensitiveAtDelivery)
            f.activeApp.bringPasswordManagerToFront();

        const DictationRun::FinishOutcome result = finish();

        QCOMPARE(DictationRunFixture::describe(result), outcome);
        if (!result.isDelivered())
            QCOMPARE(result.failure().lastTranscript.value_or(QStringLiteral("<none>")),
                     lastTranscript);
        QCOMPARE(progressText(m_progress), progress);
        // Checks both halves of the request: the selection arrives without its surrounding blanks
        // and the instruction arrives corrected. It holds for the failing row as well, because the
        // transform is asked before it fails.
        QCOMPARE(f.pipeline.journalStartingWith(QStringLiteral("transform ")),
                 QStringList{QStringLiteral("transform hallo zusammen|mach das formell")});
        QCOMPARE(f.pipeline.journalStartingWith(QStringLiteral("replaceSelection ")).size(),
                 replaced ? 1 : 0);
        QCOMPARE(f.pasteboard, pasteboard);
        // Command runs keep no history, expand no snippets and never inject.
        QVERIFY(f.transcriptionStore.entries().isEmpty());
        QVERIFY(f.pipeline.journalStartingWith(QStringLiteral("inject ")).isEmpty());
        QCOMPARE(f.run().context(), DictationRun::Context());
        QCOMPARE(f.mediaPlayers.journal, (QStringList{"pause Spotify", "play Spotify"}));
    }

    // A pause in speech may end a dictation only if no key is being held to keep it going. A
    // command run is left alone, and so is a run that is not active.
    void silenceStopsOnlyAToggleDictation_data()
    {
        QTest::addColumn<QString>("run"); // "dictation", "command", "none", "finished"
        QTest::addColumn<QString>("hotkeyMode");
        QTest::addColumn<int>("stops");
        QTest::newRow("toggle dictation") << "dictation"
                                          << "toggle" << 1;
        // The empty value is not stored: the test leaves the setting out, to show what applies
        // when it was never chosen.
        QTest::newRow("mode absent counts as toggle") << "dictation"
                                                      << "" << 1;
        QTest::newRow("hold dictation") << "dictation"
                                        << "hold" << 0;
        QTest::newRow("command run") << "command"
                                     << "toggle" << 0;
        QTest::newRow("no run") << "none"
                                << "toggle" << 0;
        QTest::newRow("run already finished") << "finished"
                                              << "toggle" << 0;
    }

    void silenceStopsOnlyAToggleDictation()
    {
        QFETCH(QString, run);
        QFETCH(QString, hotkeyMode);
        QFETCH(int, stops);

        DictationRunFixture &f = fixture();
        if (!hotkeyMode.isEmpty())
            f.set(QStringLiteral("hotkey_mode"), hotkeyMode);
        // Shared because the run keeps the callback until cleanup destroys the fixture, and that
        // is after this function and its local variables are gone.
        auto count = std::make_shared<int>(0);
        // Only counts and does not finish the run. The outer lambda is an ordinary function that
        // returns a task, so the counter rises as soon as it is called. The inner coroutine
        // captures nothing and therefore does not depend on its temporary lambda staying alive.
        f.run().configureAutoStop([count]() -> QCoro::Task<> {
            ++*count;
            return []() -> QCoro::Task<> { co_return; }();
        });
        // The row "finished" begins as an ordinary dictation and is ended just below. The callback
        // stays configured after that, so the row shows that it is the ended run, not a missing
        // callback, that keeps silence without effect.
        if (run == QLatin1String("command"))
            QVERIFY(startCommand(QStringLiteral("Text")));
        else if (run != QLatin1String("none"))
            QVERIFY(f.startDictation());
        if (run == QLatin1String("finished"))
            finish();

        f.pipeline.reportSilence();
        // Lets a callback that is delivered through the event loop run before the count is read;
        // otherwise the rows that expect zero would pass too easily.
        QTest::qWait(50);
        QCOMPARE(*count, stops);
    }
};

QTEST_MAIN(TestDictationRun)
#include "TestDictationRun.moc"
