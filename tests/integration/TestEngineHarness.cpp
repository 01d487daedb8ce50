// The links the engine's construction makes between its parts, on the live services.

#include "app/EngineHarness.h"
#include "core/text/DictionaryStore.h"
#include "storage/ScratchpadStore.h"
#include "support/SettingsStore.h"

#include <QTest>

class TestEngineHarness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An edit of a pad teaches the dictionary once it has settled; appending a dictation does not.
    void padEditsTeachTheDictionary()
    {
        SettingsStore &settings = SettingsStore::standard();
        EngineHarness engine(settings);
        settings.setValue(QStringLiteral("auto_learn_enabled"), true);
        ScratchpadStore &pads = engine.scratchpadStore();
        const QUuid pad = pads.createPad(QStringLiteral("Notizen")).id;
        pads.setActivePadID(pad);
        QVERIFY(pads.appendToActivePad(QStringLiteral("Kubernetis läuft")));

        const qsizetype before = engine.dictionaryStore().entries().size();
        pads.updateContent(pad, QStringLiteral("Kubernetes läuft"));
        QTRY_VERIFY_WITH_TIMEOUT(engine.dictionaryStore().entries().size() == before + 1, 6000);
        const DictionaryEntry learned = engine.dictionaryStore().entries().constLast();
        QCOMPARE(learned.wrongWord + QStringLiteral("→") + learned.correctWord,
                 QStringLiteral("Kubernetis→Kubernetes"));
    }
};

QTEST_MAIN(TestEngineHarness)
#include "TestEngineHarness.moc"
