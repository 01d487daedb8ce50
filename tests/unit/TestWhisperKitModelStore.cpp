/*
 * Tests the store that loads the on-device Whisper model ahead of use and reports its state for
 * display. A call to prewarmIfNeeded passes through the store and a real pipeline to the Whisper
 * backend, which asks a fake package for the model; the other recognisers are scripted. The status
 * changes at once, while the package is reached later through the event loop, so the tests wait
 * for results or let the loop run before they count created models.
 */
#include "FakeWhisperKitPackage.h"
#include "ScriptedSTTBackend.h"
#include "core/stt/STTPipeline.h"
#include "core/stt/WhisperKitBackend.h"
#include "core/stt/WhisperKitModelStore.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A store over a real pipeline and on-device Whisper backend, with the fake package beneath.
struct Fixture
{
    QTemporaryDir directory;
    SettingsStore settings{directory.filePath(QStringLiteral("Vexlo.json"))};
    std::shared_ptr<FakeWhisperKitPackage> package = std::make_shared<FakeWhisperKitPackage>();
    ScriptedSTTBackend::Journal journal = std::make_shared<QStringList>();
    // The backends are given by position: Parakeet, on-device Whisper, the command line tool, then
    // Groq. Only the second one reaches the fake package.
    std::shared_ptr<STTPipeline> pipeline = std::make_shared<STTPipeline>(
            SpeechSettings(settings), SpeechEngines(),
            STTPipeline::Backends{
                    std::make_shared<ScriptedSTTBackend>(QStringLiteral("parakeet"), journal),
                    std::make_shared<WhisperKitBackend>(SpeechSettings(settings), package),
                    std::make_shared<ScriptedSTTBackend>(QStringLiteral("cli"), journal),
                    std::make_shared<ScriptedSTTBackend>(QStringLiteral("groq"), journal)});
    WhisperKitModelStore store{pipeline, SpeechSettings(settings)};

    void select(const QString &provider)
    {
        settings.setValue(QStringLiteral("stt_provider"), provider);
    }
};

} // namespace

class TestWhisperKitModelStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anotherRecogniserChangesNothing_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("missing") << QString();
        QTest::newRow("parakeet") << QStringLiteral("parakeet");
        QTest::newRow("whisper-cli") << QStringLiteral("whisper-cli");
        // The stored value is compared exactly. This one differs from the valid whisperkit just in
        // its capitals and does not select the on-device model.
        QTest::newRow("unknown") << QStringLiteral("WhisperKit");
    }

    void anotherRecogniserChangesNothing()
    {
        QFETCH(QString, provider);
        Fixture fixture;
        // The null row leaves the setting unwritten, which tests the default recogniser.
        if (!provider.isNull())
            fixture.select(provider);
        fixture.store.prewarmIfNeeded();
        QVERIFY(!fixture.store.isPrewarming());
        QCOMPARE(fixture.store.status(), ModelReadinessStatus::unknown());
        QCOMPARE(fixture.store.modelReadiness().label(),
                 L(QStringLiteral("whisperkit.status.idle")));
        // A load would reach the package only after control returns to the event loop. Without
        // this pause the empty list would prove nothing.
        QTest::qWait(20);
        QCOMPARE(fixture.package->createdModels(), QStringList());
    }

    void loadsOnceWhenSelected()
    {
        Fixture fixture;
        fixture.select(QStringLiteral("whisperkit"));
        fixture.package->holdCreation();
        fixture.store.prewarmIfNeeded();
        // Loading is reported before the package has been asked, so a display can show it right
        // after the call.
        QCOMPARE(fixture.store.status(), ModelReadinessStatus::loading());
        QCOMPARE(fixture.store.modelReadiness().label(),
                 L(QStringLiteral("whisperkit.status.loading")));
        QCOMPARE(fixture.store.modelReadiness().detail(),
                 L(QStringLiteral("whisperkit.detail.loading")));
        // The creation is held, so the store stays in its loading state while the second call
        // below is made.
        QTRY_COMPARE(fixture.package->createdModels().size(), 1);
        fixture.store.prewarmIfNeeded(); // running: nothing

        fixture.package->releaseCreation();
        QTRY_COMPARE(fixture.store.status(), ModelReadinessStatus::ready());
        QCOMPARE(fixture.store.modelReadiness().label(),
                 L(QStringLiteral("whisperkit.status.ready")));
        fixture.store.prewarmIfNeeded(); // ready: nothing, even for another model
        fixture.settings.setValue(QStringLiteral("whisperkit_model"),
                                  QStringLiteral("openai_whisper-small"));
        fixture.store.prewarmIfNeeded();
        QTest::qWait(20);
        // One entry for three further calls: neither a running load, nor a finished one, nor a
        // changed model name starts another.
        QCOMPARE(fixture.package->createdModels(),
                 QStringList{QStringLiteral("openai_whisper-base")});
    }

    void failedLoadRetries()
    {
        Fixture fixture;
        fixture.select(QStringLiteral("whisperkit"));
        fixture.package->setCreationFailure(QStringLiteral("Modell nicht gefunden"));
        fixture.store.prewarmIfNeeded();
        const QString failed = L(QStringLiteral("whisperkit.status.failed"));
        // The status carries the localised general text and not the message of the package.
        QTRY_COMPARE(fixture.store.status(), ModelReadinessStatus::failed(failed));
        QCOMPARE(fixture.store.modelReadiness().label(), failed);
        QCOMPARE(fixture.store.modelReadiness().detail(), failed);
        QVERIFY(fixture.store.modelReadiness().canStartDownload());

        // A null message removes the failure, so the next attempt can succeed. Unlike loading and
        // ready, the failed state lets prewarmIfNeeded start again.
        fixture.package->setCreationFailure(QString());
        fixture.store.prewarmIfNeeded();
        QTRY_COMPARE(fixture.store.status(), ModelReadinessStatus::ready());
        // The package also lists the attempt that failed, hence two entries.
        QCOMPARE(fixture.package->createdModels().size(), 2);
    }

    void switchingAwayBeforeTheLoadFails()
    {
        Fixture fixture;
        fixture.select(QStringLiteral("whisperkit"));
        fixture.store.prewarmIfNeeded();
        // Control has not returned to the event loop since the call above, so the load finds
        // another recogniser selected. It ends as failed instead of reporting a model ready that
        // is not in use.
        fixture.select(QStringLiteral("parakeet"));
        QTRY_VERIFY(!fixture.store.isPrewarming());
        QCOMPARE(fixture.store.status().kind(), ModelReadinessStatus::Kind::failed);
    }
};

QTEST_GUILESS_MAIN(TestWhisperKitModelStore)
#include "TestWhisperKitModelStore.moc"
