/*
 * Checks how the Whisper backend chooses, keeps and replaces its model and how it turns results
 * into one text, with a fake package instead of a real engine. Each test builds its own fixture,
 * steers the package by holding or failing a creation, and reads back the list of models that were
 * created. The model name comes from the settings at the time of use, so a test can change it
 * between two calls to the same backend.
 */
#include "AwaitTask.h"
#include "FakeWhisperKitPackage.h"
#include "core/stt/WhisperKitBackend.h"
#include "models/STTError.h"
#include "support/Error.h"
#include "support/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Members are built from top to bottom: the settings file needs the directory, and the backend
// needs the settings and the package. Changing their order would use a member before it exists.
struct Fixture
{
    QTemporaryDir directory;
    SettingsStore settings{directory.filePath(QStringLiteral("Vexlo.json"))};
    std::shared_ptr<FakeWhisperKitPackage> package = std::make_shared<FakeWhisperKitPackage>();
    WhisperKitBackend backend{SpeechSettings(settings), package};
    // No file is written at this path, because the fake package delivers its results without one.
    const QString recording = directory.filePath(QStringLiteral("recording.wav"));
};

} // namespace

class TestWhisperKitBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsTheModelOfTheSettingOnce()
    {
        Fixture fixture;
        QVERIFY(awaitTask(fixture.backend.transcribe(fixture.recording)).succeeded());
        QVERIFY(awaitTask(fixture.backend.transcribe(fixture.recording)).succeeded());
        QCOMPARE(fixture.package->createdModels(),
                 QStringList{QStringLiteral("openai_whisper-base")});

        // The backend was built before this change and still follows it: the next transcription
        // finds another name than the loaded one and creates the new model.
        fixture.settings.setValue(QStringLiteral("whisperkit_model"),
                                  QStringLiteral("openai_whisper-small"));
        QVERIFY(awaitTask(fixture.backend.transcribe(fixture.recording)).succeeded());
        QCOMPARE(fixture.package->createdModels().last(), QStringLiteral("openai_whisper-small"));
        QCOMPARE(fixture.backend.loadedModel(), QStringLiteral("openai_whisper-small"));
    }

    void joinsResultsWithOneSpaceAndTrimsTheEnds_data()
    {
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("expected"); // null: transcriptionEmpty
        QTest::newRow("two") << QStringList{QStringLiteral("Hallo"), QStringLiteral("Welt.")}
                             << QStringLiteral("Hallo Welt.");
        // The pieces are joined first and trimmed afterwards. " Hallo" and " Welt. " become "
        // Hallo  Welt. ", so the two spaces in the middle survive.
        QTest::newRow("leading space of the second stays")
                << QStringList{QStringLiteral(" Hallo"), QStringLiteral(" Welt. ")}
                << QStringLiteral("Hallo  Welt.");
        QTest::newRow("one") << QStringList{QStringLiteral("\nEins\n")} << QStringLiteral("Eins");
        QTest::newRow("all blank") << QStringList{QStringLiteral(" "), QString()} << QString();
        QTest::newRow("none") << QStringList() << QString();
    }

    void joinsResultsWithOneSpaceAndTrimsTheEnds()
    {
        QFETCH(QStringList, results);
        QFETCH(QString, expected);
        Fixture fixture;
        fixture.package->setResults(results);
        const auto outcome = awaitTask(fixture.backend.transcribe(fixture.recording));
        // Asks for null and not for empty, as the rows mark the error case with a null string.
        if (expected.isNull()) {
            const auto error = outcome.errorAs<STTError>();
            QVERIFY(error);
            QCOMPARE(error->errorCase(), STTError::Case::transcriptionEmpty);
        } else {
            QCOMPARE(*outcome.value, expected);
        }
    }

    void evictionWhileLoadingServesTheWaiterAndKeepsNothing()
    {
        Fixture fixture;
        fixture.package->holdCreation();
        // Started without waiting, because the held creation would keep it from ever finishing.
        // The eviction below thus arrives in the middle of the load.
        auto transcription = startTask(fixture.backend.transcribe(fixture.recording));
        QVERIFY(awaitTask(fixture.backend.evict()).succeeded());
        fixture.package->releaseCreation();
        QTRY_VERIFY(transcription->done);
        QCOMPARE(*transcription->outcome.value, QStringLiteral("Whisper-Text"));
        // The waiting call got its text, yet the model was not kept, since the eviction came
        // before the load was done.
        QVERIFY(fixture.backend.loadedModel().isEmpty());

        QVERIFY(awaitTask(fixture.backend.prewarm({})).succeeded());
        // The second entry shows that the prewarm had to create the model again.
        QCOMPARE(fixture.package->createdModels().size(), 2);
        QCOMPARE(fixture.backend.loadedModel(), QStringLiteral("openai_whisper-base"));
    }

    void failedLoadChangesNothing()
    {
        Fixture fixture;
        QVERIFY(awaitTask(fixture.backend.prewarm({})).succeeded());
        fixture.settings.setValue(QStringLiteral("whisperkit_model"),
                                  QStringLiteral("openai_whisper-medium"));
        // The new model fails while the old one is loaded. The caller gets the error, and the old
        // model stays in place.
        fixture.package->setCreationFailure(QStringLiteral("kein Speicherplatz"));
        const auto outcome = awaitTask(fixture.backend.transcribe(fixture.recording));
        QVERIFY(outcome.errorAs<TextError>());
        QCOMPARE(outcome.errorAs<TextError>()->userText(), QStringLiteral("kein Speicherplatz"));
        QCOMPARE(fixture.backend.loadedModel(), QStringLiteral("openai_whisper-base"));
    }
};

QTEST_GUILESS_MAIN(TestWhisperKitBackend)
#include "TestWhisperKitBackend.moc"
