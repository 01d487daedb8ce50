// The cloud recogniser's readiness over the session's real Secret Service.

#include "AwaitTask.h"
#include "core/stt/GroqSTTReadinessStore.h"
#include "storage/SecretsStore.h"
#include "support/Localization.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Both helpers below use this one handle, so saving and removing act on the same account. It is
// built during static initialisation, before the test's main function creates the application
// object.
const SecretsStore groq = SecretsStore::groq();

bool storeKey(const QString &key)
{
    return awaitTask(groq.save(key, SecretsStore::apiKeyAccount())).succeeded();
}

bool removeKey()
{
    return awaitTask(groq.remove(SecretsStore::apiKeyAccount())).succeeded();
}

// The same text is both the failure reason and the label, so comparing against this value checks
// the two together.
ModelReadiness noKey()
{
    const QString text = L(QStringLiteral("settings.stt.groq.nokey"));
    return ModelReadiness(ModelReadinessStatus::failed(text), text,
                          L(QStringLiteral("settings.stt.groq.nokey.detail")));
}

ModelReadiness ready()
{
    return ModelReadiness(ModelReadinessStatus::ready(),
                          L(QStringLiteral("settings.stt.groq.ready")),
                          L(QStringLiteral("settings.stt.groq.ready.detail")));
}

} // namespace

// The keychain tests set the stored key through the helpers, let the readiness store read it, and
// compare the whole readiness value with noKey() or ready(). The last test swaps the keychain for
// a reader that throws.
class TestGroqSTTReadinessStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test and each data row, even a failed one, so no key carries
    // over.
    void cleanup() { QVERIFY(removeKey()); }

    void readsTheKeyAtConstruction_data()
    {
        QTest::addColumn<QString>("key"); // null: no item
        QTest::addColumn<bool>("ready");
        QTest::newRow("no key") << QString() << false;
        // An empty string is not null, so this row does save an item, while the row above saves
        // none.
        QTest::newRow("empty key") << QString("") << false;
        QTest::newRow("key") << QString("gsk_test") << true;
        QTest::newRow("blanks count as a key") << QString("   ") << true;
    }

    void readsTheKeyAtConstruction()
    {
        QFETCH(QString, key);
        QFETCH(bool, ready);
        QVERIFY(removeKey());
        if (!key.isNull())
            QVERIFY(storeKey(key));

        GroqSTTReadinessStore store;
        // In the two false rows this can pass on the first poll, before the read has answered.
        QTRY_COMPARE(store.hasKey(), ready);
        if (!ready)
            QTest::qWait(200); // give a wrong answer time to arrive
        // The fetched bool hides the helper of the same name, hence the :: prefix.
        QCOMPARE(store.modelReadiness(), ready ? ::ready() : noKey());
        QVERIFY(!store.modelReadiness().isWorking());
    }

    // Nothing but refresh() looks at the keychain again, and an unchanged answer is silent.
    void aKeyStoredLaterShowsAfterRefresh()
    {
        QVERIFY(removeKey());
        GroqSTTReadinessStore store;
        QVERIFY(awaitTask(store.refresh()).succeeded());
        QCOMPARE(store.modelReadiness(), noKey());
        QVERIFY(store.modelReadiness().canStartDownload());
        QSignalSpy changes(&store, &ModelReadinessProviding::modelReadinessChanged);

        QVERIFY(storeKey(QStringLiteral("gsk_later")));
        QTest::qWait(100);
        QCOMPARE(store.modelReadiness(), noKey());

        QVERIFY(awaitTask(store.refresh()).succeeded());
        QCOMPARE(store.modelReadiness(), ready());
        // The count goes to 1 when the key is found, stays 1 on the repeated refresh and reaches 2
        // after the removal.
        QCOMPARE(changes.count(), 1);
        QVERIFY(awaitTask(store.refresh()).succeeded());
        QCOMPARE(changes.count(), 1);

        QVERIFY(removeKey());
        QVERIFY(awaitTask(store.refresh()).succeeded());
        QCOMPARE(store.modelReadiness(), noKey());
        QCOMPARE(changes.count(), 2);
    }

    void aFailingReadCountsAsNoKey()
    {
        GroqSTTReadinessStore store([]() -> QCoro::Task<bool> {
            // The co_return after the throw is never reached, but it makes the lambda a coroutine,
            // so the exception travels in the task and not out of the call.
            throw SecretsStoreError::unhandledStatus(-1);
            co_return true;
        });
        QVERIFY(awaitTask(store.refresh()).succeeded());
        QCOMPARE(store.modelReadiness(), noKey());
    }
};

QTEST_GUILESS_MAIN(TestGroqSTTReadinessStore)
#include "TestGroqSTTReadinessStore.moc"
