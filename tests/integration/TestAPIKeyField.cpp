// The API-key field over the session's real Secret Service, and its failures from a keychain
// that throws.

#include "AwaitTask.h"
#include "storage/SecretsStore.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"
#include "ui/settings/APIKeyField.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTimer>

namespace {

// The settings entry with the plain copy of the key. init() plants it before each test, so a test
// can tell whether the field dropped it or left it alone.
const QString legacyKey = QStringLiteral("groq_api_key");

// Reads the service directly, past the field under test. The outcome wraps an optional in an
// optional; value_or flattens it, so a missing item and a failed read both give nullopt.
std::optional<QString> storedKey(const SecretsStore &store)
{
    const auto outcome = awaitTask(store.read(SecretsStore::apiKeyAccount()));
    return outcome.value.value_or(std::nullopt);
}

// A failing QVERIFY only leaves this helper. The calling test is marked as failed but runs on.
void storeKey(const SecretsStore &store, const QString &value)
{
    QVERIFY(awaitTask(store.save(value, SecretsStore::apiKeyAccount())).succeeded());
}

// This has to succeed without an item too, because init() calls it whether or not the test before
// stored one.
void removeKey(const SecretsStore &store)
{
    QVERIFY(awaitTask(store.remove(SecretsStore::apiKeyAccount())).succeeded());
}

// Runs the event loop until the field is idle, which its coroutines need to get any further. Gives
// false after 10 seconds, so callers wrap it in QVERIFY.
bool settle(const APIKeyField &field)
{
    return QTest::qWaitFor([&] { return !field.isBusy(); }, 10000);
}

// Suspends the calling coroutine while the event loop goes on, so a test can act in the middle of
// a slow read. The timer lives in the coroutine frame and so outlasts the wait.
QCoro::Task<> pause(int milliseconds)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(milliseconds);
    co_await timer;
}

} // namespace

// Two kinds of field are tested: those from field() use the real service, and those built from
// lambdas replace the keychain to control its timing and failures. Calls on a field only start
// work, so results are compared after settle().
class TestAPIKeyField : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Made anew by init() for each test and data row. The fields are locals of the tests, so they
    // are gone before the store they were given is replaced.
    std::unique_ptr<SettingsStore> m_settings;
    // A service of its own, so the user's keys are never touched.
    const SecretsStore m_store{SecretsStore::serviceName(QStringLiteral("test-api-key-field"))};

    QString settingsFile() const { return m_folder.filePath(QStringLiteral("settings.json")); }

    std::unique_ptr<APIKeyField> field()
    {
        return APIKeyField::keychain(m_store, legacyKey, *m_settings);
    }

private Q_SLOTS:
    // The file goes before the store is built, so the store starts without values of the test
    // before. Then the plain copy is planted and the keychain item removed, which is the state
    // every test starts from.
    void init()
    {
        QVERIFY(m_folder.isValid());
        QFile::remove(settingsFile());
        m_settings = std::make_unique<SettingsStore>(settingsFile());
        m_settings->setValue(legacyKey, QStringLiteral("gsk_plain_old"));
        removeKey(m_store);
    }

    // init() only cleans up before a test, so the item of the last one has to be removed here.
    void cleanupTestCase() { removeKey(m_store); }

    void loadShowsTheStoredKeyOrNothing_data()
    {
        QTest::addColumn<QVariant>("stored"); // none: no item
        QTest::newRow("stored key") << QVariant(QStringLiteral("gsk_stored_1234"));
        QTest::newRow("no item") << QVariant();
    }

    void loadShowsTheStoredKeyOrNothing()
    {
        QFETCH(QVariant, stored);
        if (stored.isValid())
            storeKey(m_store, stored.toString());
        const auto keyField = field();
        // Text that the load must replace, even when there is no item: that row expects an empty
        // field.
        keyField->setValue(QStringLiteral("typed before"));
        QSignalSpy busy(keyField.get(), &APIKeyField::busyChanged);

        keyField->load();
        // Checked before the event loop turns, so load() has to set busy itself and not at some
        // later step.
        QVERIFY(keyField->isBusy());
        QVERIFY(settle(*keyField));
        QCOMPARE(keyField->value(), stored.isValid() ? stored.toString() : QString());
        QCOMPARE(keyField->error(), QString());
        // One change to busy and one back to idle.
        QCOMPARE(busy.count(), 2);
        // A load stores nothing and leaves the plain copy alone.
        QCOMPARE(m_settings->string(legacyKey), QStringLiteral("gsk_plain_old"));
    }

    void commitStoresTheTrimmedTextAndDropsThePlainCopy()
    {
        const auto keyField = field();
        keyField->setValue(QStringLiteral("  gsk_new_5678 \n"));
        keyField->commit();
        QVERIFY(settle(*keyField));
        // Only the stored value is trimmed: "  gsk_new_5678 \n" is saved as "gsk_new_5678", while
        // the field keeps the text as typed.
        QCOMPARE(storedKey(m_store), QStringLiteral("gsk_new_5678"));
        QCOMPARE(keyField->value(), QStringLiteral("  gsk_new_5678 \n"));
        QCOMPARE(keyField->error(), QString());
        QVERIFY(!m_settings->hasStoredValue(legacyKey));
        // The file itself is read as well, since the key must be gone from the disk and not just
        // from the store's memory.
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("groq_api_key"));
    }

    void blankTextRemovesTheItemAgainAndAgain()
    {
        storeKey(m_store, QStringLiteral("gsk_to_remove"));
        const auto keyField = field();
        // Nothing is left of this text after trimming, so the commit removes the item instead of
        // saving an empty key. The second round finds no item and must still end without an error.
        keyField->setValue(QStringLiteral(" \t\n "));
        for (int round = 0; round < 2; ++round) {
            keyField->commit();
            QVERIFY(settle(*keyField));
            QCOMPARE(keyField->error(), QString());
            QCOMPARE(storedKey(m_store), std::nullopt);
        }
    }

    void theLastOfManyQuickCommitsIsStored()
    {
        const auto keyField = field();
        // The loop never waits, so the commits pile up. Each value has its own length, which shows
        // which one won: "gsk_" with 20 k is the last, and a shorter one would mean a lost or
        // reordered save.
        for (int length = 1; length <= 20; ++length) {
            keyField->setValue(QStringLiteral("gsk_") + QString(length, QLatin1Char('k')));
            keyField->commit();
        }
        QVERIFY(settle(*keyField));
        QCOMPARE(storedKey(m_store), QStringLiteral("gsk_") + QString(20, QLatin1Char('k')));
        QCOMPARE(keyField->error(), QString());
    }

    void fieldsOfOneServiceTakeTurns()
    {
        const auto first = field();
        const auto second = field();
        first->setValue(QStringLiteral("gsk_first"));
        first->commit();
        second->setValue(QStringLiteral("gsk_second"));
        second->commit();
        // Queued behind both commits although nothing was awaited. A load that overtook them would
        // show "gsk_first" or nothing.
        second->load();
        QVERIFY(settle(*first));
        QVERIFY(settle(*second));
        QCOMPARE(storedKey(m_store), QStringLiteral("gsk_second"));
        QCOMPARE(second->value(), QStringLiteral("gsk_second"));
    }

    void textTypedDuringALoadIsKept()
    {
        int reads = 0;
        QString saved;
        // The read takes 200 ms, so both the typing and the commit below happen while it is under
        // way. Its late "gsk_stored" must not replace the typed text.
        APIKeyField keyField(
                [&reads]() -> QCoro::Task<std::optional<QString>> {
                    ++reads;
                    co_await pause(200);
                    co_return QStringLiteral("gsk_stored");
                },
                [&saved](QString value) -> QCoro::Task<void> {
                    saved = value;
                    co_return;
                },
                []() -> QCoro::Task<void> { co_return; }, {});
        keyField.load();
        keyField.setValue(QStringLiteral("gsk_typed"));
        keyField.commit();
        QVERIFY(settle(keyField));
        QCOMPARE(reads, 1);
        QCOMPARE(keyField.value(), QStringLiteral("gsk_typed"));
        QCOMPARE(saved, QStringLiteral("gsk_typed"));
    }

    void failuresAreShownAndKeepThePlainCopy_data()
    {
        QTest::addColumn<bool>("failingRead"); // else a failing save
        QTest::addColumn<QString>("errorKey");
        QTest::newRow("save") << false << QStringLiteral("ai.keychain.error.save");
        QTest::newRow("read") << true << QStringLiteral("ai.keychain.error.read");
    }

    void failuresAreShownAndKeepThePlainCopy()
    {
        QFETCH(bool, failingRead);
        QFETCH(QString, errorKey);
        const SecretsStoreError failure = SecretsStoreError::unhandledStatus(
                -25293, QStringLiteral("Die Sammlung ist gesperrt."));
        // Captured by reference, so the same field can fail first and succeed later.
        bool failing = true;
        SettingsStore *settings = m_settings.get();
        APIKeyField keyField(
                [&failing, failure]() -> QCoro::Task<std::optional<QString>> {
                    if (failing)
                        throw failure;
                    co_return QStringLiteral("gsk_typed_key");
                },
                [&failing, failure](QString) -> QCoro::Task<void> {
                    if (failing)
                        throw failure;
                    co_return;
                },
                []() -> QCoro::Task<void> { co_return; },
                [settings] { settings->remove(legacyKey); });
        keyField.setValue(QStringLiteral("gsk_typed_key"));
        const auto run = [&] {
            if (failingRead)
                keyField.load();
            else
                keyField.commit();
        };
        run();
        QVERIFY(settle(keyField));
        QCOMPARE(keyField.error(), L(errorKey, failure.userText()));
        // The keychain's own message must reach the user, but the key must not appear in it.
        QVERIFY(keyField.error().contains(QStringLiteral("Die Sammlung ist gesperrt.")));
        QVERIFY(!keyField.error().contains(QStringLiteral("gsk_typed_key")));
        // The typed text stays for another try, and the plain copy stays because no save has
        // replaced it yet.
        QCOMPARE(keyField.value(), QStringLiteral("gsk_typed_key"));
        QCOMPARE(m_settings->string(legacyKey), QStringLiteral("gsk_plain_old"));

        // The next success clears the error.
        failing = false;
        run();
        QVERIFY(settle(keyField));
        QCOMPARE(keyField.error(), QString());
        // In the "read" row the second run is a load, which leaves the plain copy, so true is
        // expected. In the "save" row it is a commit that succeeds and drops the copy, so false is
        // expected.
        QCOMPARE(m_settings->hasStoredValue(legacyKey), failingRead);
    }
};

// The coroutines need an event loop, but no window is shown.
QTEST_GUILESS_MAIN(TestAPIKeyField)
#include "TestAPIKeyField.moc"
