/*
 * Runs a ParakeetBackend over a fake package, so loading, eviction, language hints, trimming and
 * progress events can be checked without a real model. Tests that need to look inside a running
 * load hold the fake's downloads, start the calls as tasks, inspect the backend and then release
 * the downloads. The fake's counters show how many downloads, model loads and managers a sequence
 * of calls caused. One test places the backend in an STTPipeline with scripted neighbours to
 * follow a load failure through to the fallback.
 */
#include "AwaitTask.h"
#include "FakeParakeetPackage.h"
#include "LogCapture.h"
#include "ScriptedSTTBackend.h"
#include "core/stt/ParakeetBackend.h"
#include "core/stt/STTPipeline.h"
#include "models/STTError.h"
#include "support/Error.h"
#include "support/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// QFETCH and addColumn need a metatype for the optional hint. The macro has to stand at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(std::optional<ParakeetLanguage>)

namespace {

// Members are initialised in declaration order, which matters here: settings needs the directory's
// path, and backend needs both settings and package. The test keeps its own pointer to package so
// it can steer the fake and read its counters while the backend uses it.
struct Fixture
{
    QTemporaryDir directory;
    SettingsStore settings{directory.filePath(QStringLiteral("Vexlo.json"))};
    std::shared_ptr<FakeParakeetPackage> package = std::make_shared<FakeParakeetPackage>();
    std::shared_ptr<ParakeetBackend> backend =
            std::make_shared<ParakeetBackend>(SpeechSettings(settings), package);

    // Writes 64 filler bytes and returns the path. The default name gives the same path on each
    // call, so a later call recreates or overwrites the earlier recording.
    QString recording(const QString &name = QStringLiteral("recording.wav"))
    {
        const QString path = directory.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(64, 'w'));
        return path;
    }
};

// Shortens the progress literals below. Counts default to 0 and the model to a null string, for
// phases that carry neither.
ParakeetProgress report(ParakeetProgress::Phase phase, double fraction, int completed = 0,
                        int total = 0, const QString &model = QString())
{
    return {phase, fraction, completed, total, model};
}

} // namespace

class TestParakeetBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transcriptionsArrivingTogetherShareOneLoad()
    {
        Fixture fixture;
        // Without the hold the first load could finish before the second call arrives, and nothing
        // would be shared.
        fixture.package->holdDownloads();
        auto first = startTask(fixture.backend->transcribe(fixture.recording()));
        auto second = startTask(fixture.backend->transcribe(fixture.recording()));
        QVERIFY(fixture.backend->isLoading());
        QVERIFY(!first->done && !second->done);

        fixture.package->releaseDownloads();
        QTRY_VERIFY(first->done && second->done);
        QCOMPARE(*first->outcome.value, QStringLiteral("Parakeet-Text"));
        QCOMPARE(*second->outcome.value, QStringLiteral("Parakeet-Text"));
        // Two transcriptions over one download, one model load and one manager: the second caller
        // waited for the first one's load instead of starting its own.
        const FakeParakeetPackage::Counts counts = fixture.package->counts();
        QCOMPARE(counts.downloads, 1);
        QCOMPARE(counts.modelLoads, 1);
        QCOMPARE(counts.managers, 1);
        QCOMPARE(counts.transcriptions, 2);
        QVERIFY(fixture.backend->hasLoadedModel());
        QVERIFY(!fixture.backend->isLoading());

        // Loaded: the next one loads nothing.
        QVERIFY(awaitTask(fixture.backend->transcribe(fixture.recording())).succeeded());
        QCOMPARE(fixture.package->counts().downloads, 1);
    }

    // Eviction during a load detaches that load from the backend: the waiting caller still gets
    // its text, but the model that arrives is not kept for later calls.
    void evictionDuringTheDownloadStillServesItsCaller()
    {
        Fixture fixture;
        fixture.package->holdDownloads();
        auto first = startTask(fixture.backend->transcribe(fixture.recording()));
        // The download is still held here, so evict() has to complete without waiting for it, and
        // isLoading() turns false although the fake has not finished.
        QVERIFY(awaitTask(fixture.backend->evict()).succeeded());
        QVERIFY(!fixture.backend->isLoading());

        fixture.package->releaseDownloads();
        QTRY_VERIFY(first->done);
        QCOMPARE(*first->outcome.value, QStringLiteral("Parakeet-Text"));
        // The late load must not install its model after the eviction, or evict() would be undone
        // as soon as the download ended.
        QVERIFY(!fixture.backend->hasLoadedModel());

        QVERIFY(awaitTask(fixture.backend->transcribe(fixture.recording())).succeeded());
        // The first download served only its own caller, so this call needs a second download and
        // a second manager, and this time the model stays.
        QCOMPARE(fixture.package->counts().downloads, 2);
        QCOMPARE(fixture.package->counts().managers, 2);
        QVERIFY(fixture.backend->hasLoadedModel());
    }

    void evictionAfterTheLoadUnloads()
    {
        Fixture fixture;
        QVERIFY(awaitTask(fixture.backend->prewarm({})).succeeded());
        QVERIFY(fixture.backend->hasLoadedModel());
        QVERIFY(awaitTask(fixture.backend->evict()).succeeded());
        QVERIFY(!fixture.backend->hasLoadedModel());
        QVERIFY(awaitTask(fixture.backend->transcribe(fixture.recording())).succeeded());
        // One load comes from the prewarm and one from the transcription after the eviction.
        QCOMPARE(fixture.package->counts().modelLoads, 2);
    }

    // A null language stands for a setting that was not written, which counts as German. "auto"
    // and "fr" both expect no hint, so a code without a mapping here is not turned into the German
    // default.
    void languageHintFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<ParakeetLanguage>>("hint");
        QTest::newRow("missing") << QString() << std::optional(ParakeetLanguage::german);
        QTest::newRow("de") << QStringLiteral("de") << std::optional(ParakeetLanguage::german);
        QTest::newRow("en") << QStringLiteral("en") << std::optional(ParakeetLanguage::english);
        QTest::newRow("auto") << QStringLiteral("auto") << std::optional<ParakeetLanguage>();
        QTest::newRow("fr") << QStringLiteral("fr") << std::optional<ParakeetLanguage>();
    }

    void languageHintFollowsTheSetting()
    {
        QFETCH(QString, language);
        QFETCH(std::optional<ParakeetLanguage>, hint);
        Fixture fixture;
        // The backend was built with the fixture, before this value is written, so the row passes
        // only if the setting is read when transcribing. isNull() keeps the "missing" row from
        // writing a value.
        if (!language.isNull())
            fixture.settings.setValue(QStringLiteral("language"), language);
        QVERIFY(awaitTask(fixture.backend->transcribe(fixture.recording())).succeeded());
        // Comparing the whole list also checks that exactly one hint was recorded for the one
        // transcription.
        QCOMPARE(fixture.package->languages(), QList<std::optional<ParakeetLanguage>>{hint});
    }

    // Only the ends are trimmed: "a  b " becomes "a  b" with both inner spaces kept. Text that has
    // nothing left after trimming must be reported as an error, not as an empty result.
    void transcriptIsTrimmedAndNeverEmpty_data()
    {
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("expected"); // null: transcriptionEmpty
        QTest::newRow("padded") << QStringLiteral("  Guten Morgen.\n")
                                << QStringLiteral("Guten Morgen.");
        QTest::newRow("inner space kept") << QStringLiteral("a  b ") << QStringLiteral("a  b");
        QTest::newRow("white space only") << QStringLiteral(" \n\t ") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void transcriptIsTrimmedAndNeverEmpty()
    {
        QFETCH(QString, transcript);
        QFETCH(QString, expected);
        Fixture fixture;
        fixture.package->setTranscript(transcript);
        const auto outcome = awaitTask(fixture.backend->transcribe(fixture.recording()));
        // isNull() selects the error rows. Their expected column is a default QString, while the
        // text rows hold real strings.
        if (expected.isNull()) {
            const auto error = outcome.errorAs<STTError>();
            QVERIFY(error);
            QCOMPARE(error->errorCase(), STTError::Case::transcriptionEmpty);
            QVERIFY(fixture.backend->hasLoadedModel()); // a recognition error keeps the model
        } else {
            QCOMPARE(*outcome.value, expected);
        }
    }

    // A failed load has to leave the backend as an error, so that the pipeline can log its message
    // and try another recogniser. The text comes from "cli" although "whisperkit" precedes it in
    // the list, so the fallback is not simply the next entry.
    void failedDownloadReachesThePipelineWhichFallsBack()
    {
        Fixture fixture;
        fixture.package->setDownloadFailure(QStringLiteral("Keine Verbindung zum Server"));
        auto journal = std::make_shared<QStringList>();
        auto cli = std::make_shared<ScriptedSTTBackend>(QStringLiteral("cli"), journal);
        STTPipeline pipeline(
                SpeechSettings(fixture.settings), {},
                {fixture.backend,
                 std::make_shared<ScriptedSTTBackend>(QStringLiteral("whisperkit"), journal), cli,
                 std::make_shared<ScriptedSTTBackend>(QStringLiteral("groq"), journal)});
        // The path is kept in a variable because calling fixture.recording() again would recreate
        // the file, and the check for its removal below would fail.
        const QString recording = fixture.recording();

        // Created before the transcription so that it catches the fallback message logged during
        // it.
        LogCapture log;
        const auto outcome = awaitTask(pipeline.transcribe(recording));
        QCOMPARE(*outcome.value, QStringLiteral("cli text"));
        QVERIFY2(log.contains(QStringLiteral("Parakeet failed, falling back to whisper-cli: "
                                             "Keine Verbindung zum Server")),
                 qPrintable(log.lines().join(QLatin1Char('\n'))));
        // The pipeline removes the recording once it is done, also when the text came from the
        // fallback.
        QVERIFY(!QFile::exists(recording));
        QVERIFY(!fixture.backend->isLoading());

        // The backend is unloaded again: the next call downloads anew.
        fixture.package->setDownloadFailure(QString());
        QCOMPARE(*awaitTask(fixture.backend->transcribe(fixture.recording())).value,
                 QStringLiteral("Parakeet-Text"));
        // The failed attempt counts as the first download and the successful one as the second.
        QCOMPARE(fixture.package->counts().downloads, 2);
    }

    // Each report maps to one event, in order. For example the report (downloading, 0.4, 0, 1)
    // becomes downloading(0, 1, 0.4): completed files, total, then fraction. The reports come from
    // both lists given to the fake, and all go to the same callback.
    void prewarmReportsEveryPackageReportAsAnEvent()
    {
        Fixture fixture;
        fixture.package->setReports(
                {report(ParakeetProgress::Phase::listing, 0.0),
                 report(ParakeetProgress::Phase::downloading, 0.4, 0, 1)},
                {report(ParakeetProgress::Phase::compiling, 0.9, 0, 0, QStringLiteral("encoder"))});
        QList<ParakeetModelLoadEvent> events;
        QVERIFY(awaitTask(fixture.backend->prewarm([&](const ParakeetModelLoadEvent &event) {
                    events << event;
                })).succeeded());
        const QList<ParakeetModelLoadEvent> expected = {
                ParakeetModelLoadEvent::listing(0.0),
                ParakeetModelLoadEvent::downloading(0, 1, 0.4),
                ParakeetModelLoadEvent::compiling(QStringLiteral("encoder"), 0.9),
        };
        QCOMPARE(events, expected);
        QVERIFY(fixture.backend->hasLoadedModel());
    }

    void prewarmWithoutCallbackLoadsSilently()
    {
        Fixture fixture;
        fixture.package->setReports({report(ParakeetProgress::Phase::listing, 0.0)}, {});
        QVERIFY(awaitTask(fixture.backend->prewarm({})).succeeded());
        // With an empty callback the package receives an empty handler too, not a wrapper around
        // nothing, so the queued listing report has nowhere to go.
        QVERIFY(!fixture.package->lastHandler());
        QVERIFY(fixture.backend->hasLoadedModel());
    }

    // Events belong to the call that started the load. The transcription started this one without
    // a callback, so the prewarm that joins it succeeds but hears nothing.
    void prewarmJoiningARunningLoadGetsNoEvents()
    {
        Fixture fixture;
        fixture.package->holdDownloads();
        auto transcription = startTask(fixture.backend->transcribe(fixture.recording()));
        fixture.package->setReports(
                {report(ParakeetProgress::Phase::listing, 0.0)},
                {report(ParakeetProgress::Phase::compiling, 0.5, 0, 0, QStringLiteral("encoder"))});
        // Captured by reference in the callback, so it has to outlive the prewarm task. The test
        // waits for both tasks before reading it.
        int events = 0;
        auto prewarm = startTask(
                fixture.backend->prewarm([&](const ParakeetModelLoadEvent &) { ++events; }));
        fixture.package->releaseDownloads();
        QTRY_VERIFY(transcription->done && prewarm->done);
        QVERIFY(prewarm->outcome.succeeded());
        QCOMPARE(events, 0);
        QCOMPARE(fixture.package->counts().downloads, 1);
    }
};

// The tests wait on tasks with QTRY_VERIFY, which needs an event loop but no GUI, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestParakeetBackend)
#include "TestParakeetBackend.moc"
