// The secrets store against the session's real Secret Service (gnome-keyring).

#include "LogCapture.h"
#include "storage/SecretsStore.h"
#include "support/SettingsStore.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// What a store call gave: the value, or the failure's text. QCoro::waitFor would hang on an
// exception, so every call is wrapped.
struct Attempt
{
    // Empty for a missing item, for calls that return nothing and after a failure, so check
    // failed() to tell a missing key from an error.
    std::optional<QString> value;
    QString failure;
    // A caught error always puts ": " into the text, so the failure is never empty even if both of
    // its parts were.
    bool failed() const { return !failure.isEmpty(); }
};

template<typename Call>
Attempt attempt(Call call)
{
    Attempt result;
    // The lambda may capture by reference because waitFor returns only after the coroutine has
    // finished, while result and call are still alive.
    QCoro::waitFor([&]() -> QCoro::Task<void> {
        try {
            // The result of a task without a value cannot be assigned, so save and remove need a
            // branch of their own, chosen at compile time.
            if constexpr (std::is_void_v<typename decltype(call())::value_type>)
                co_await call();
            else
                result.value = co_await call();
        } catch (const SecretsStoreError &error) {
            result.failure = error.developerText() + QStringLiteral(": ") + error.userText();
        }
    }());
    return result;
}

// This helper and the next two use the same account name, so the store's service name alone
// decides which item they touch.
Attempt readKey(const SecretsStore &store)
{
    return attempt([&] { return store.read(SecretsStore::apiKeyAccount()); });
}

Attempt saveKey(const SecretsStore &store, const QString &value)
{
    return attempt([&] { return store.save(value, SecretsStore::apiKeyAccount()); });
}

Attempt removeKey(const SecretsStore &store)
{
    return attempt([&] { return store.remove(SecretsStore::apiKeyAccount()); });
}

struct ProbeRun
{
    // Stays -1 if the probe cannot start or does not finish within 60 seconds, so a test expecting
    // 0 or 1 fails instead of reading a half-finished run.
    int exitCode = -1;
    QString output;
    QStringList errorLines;
};

// The probe program in a process of its own; brokenBackend cuts it off from the Secret Service.
ProbeRun runProbe(const QStringList &arguments, bool brokenBackend = false)
{
    QProcess probe;
    // A copy of the environment is changed, not the test's own, so this process can still reach
    // the Secret Service to check the result afterwards.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (brokenBackend)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=/nonexistent/bus"));
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-probe"), arguments);
    ProbeRun run;
    if (!probe.waitForFinished(60000))
        return run;
    run.exitCode = probe.exitCode();
    run.output = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    // Skipping empty parts turns silent error output into an empty list instead of a list with one
    // empty string.
    run.errorLines = QString::fromUtf8(probe.readAllStandardError())
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// Every file of this test's home, XDG and settings folders that contains the text.
QStringList filesContaining(const QString &text, const QString &settingsFolder)
{
    QStringList roots{QDir::homePath(), settingsFolder, qEnvironmentVariable("XDG_STATE_HOME")};
    // These folders may lie inside the home folder, so one file can be listed twice. That does no
    // harm while callers only compare with an empty list.
    for (const auto location :
         {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::GenericCacheLocation})
        roots.append(QStandardPaths::writableLocation(location));
    QStringList found;
    for (const QString &root : roots) {
        // Without the Hidden flag, dot files and folders such as .config would be left out.
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // Compares raw UTF-8 bytes and passes over files that cannot be opened. The text must
            // not be empty, since every readable file contains the empty string.
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
                found.append(file.fileName());
        }
    }
    return found;
}

QStringList migrationLines(const LogCapture &log)
{
    return log.linesStartingWith(QStringLiteral("Groq API-Key migration"));
}

} // namespace

class TestSecretsStore : public QObject
{
    Q_OBJECT

private:
    // A random service name per run keeps these items apart from those of other runs. The tests of
    // one run share it, which is why init() clears it.
    SecretsStore m_store{SecretsStore::serviceName(
            QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces))};
    QTemporaryDir m_directory;

    QString settingsPath() const { return m_directory.filePath(QStringLiteral("Vexlo.json")); }
    QStringList filesContaining(const QString &text) const
    {
        // The leading :: is required: inside the class the plain name finds this one-argument
        // member, which hides the free function.
        return ::filesContaining(text, m_directory.path());
    }

private Q_SLOTS:
    void init()
    {
        // Removing a missing item succeeds, so this works on the first test too, and it fails
        // early if the Secret Service cannot be reached.
        QVERIFY(!removeKey(m_store).failed());
        // The Groq service name is fixed, unlike that of m_store, and the migration tests write to
        // it. A key left there would win over the next legacy key.
        QVERIFY(!removeKey(SecretsStore::groq()).failed());
        QFile::remove(settingsPath());
    }

    void cleanupTestCase()
    {
        // init() does not run after the last test, so its items are removed here. The results are
        // ignored.
        removeKey(m_store);
        removeKey(SecretsStore::groq());
    }

    void serviceNames()
    {
        // Keys are looked up by these names. Changing one would leave the keys already saved under
        // the old name unfound.
        QCOMPARE(SecretsStore::groq().service(), QStringLiteral("app.vexlo.Vexlo.groq"));
        QCOMPARE(SecretsStore::anthropic().service(), QStringLiteral("app.vexlo.Vexlo.anthropic"));
        QCOMPARE(SecretsStore::openAICompatible().service(),
                 QStringLiteral("app.vexlo.Vexlo.openai-compatible"));
        QCOMPARE(SecretsStore::deepL().service(), QStringLiteral("app.vexlo.Vexlo.deepl"));
        QCOMPARE(SecretsStore::elevenLabs().service(), QStringLiteral("app.vexlo.Vexlo.elevenlabs"));
        QCOMPARE(SecretsStore::apiKeyAccount(), QStringLiteral("api-key"));
    }

    void errorTexts()
    {
        // Without a message the status number appears in the user's text; with one, as in the next
        // check, the message replaces it.
        QCOMPARE(SecretsStoreError::unhandledStatus(-25293).userText(),
                 QStringLiteral("Keychain-Fehler -25293."));
        QCOMPARE(SecretsStoreError::unhandledStatus(7, QStringLiteral("Could not connect"))
                         .userText(),
                 QStringLiteral("Could not connect"));
        QCOMPARE(SecretsStoreError::unhandledStatus(7).developerText(),
                 QStringLiteral("unhandledStatus(7)"));
        QCOMPARE(SecretsStoreError::invalidData().userText(),
                 QStringLiteral("Keychain-Daten sind ungültig."));
        QCOMPARE(SecretsStoreError::invalidData().developerText(), QStringLiteral("invalidData"));
    }

    void readSaveReplaceRemove()
    {
        Attempt missing = readKey(m_store);
        // A missing key is a normal result, an empty value without an error.
        QVERIFY2(!missing.failed(), qPrintable(missing.failure));
        QCOMPARE(missing.value, std::nullopt);

        QVERIFY(!saveKey(m_store, QStringLiteral("first-key")).failed());
        QCOMPARE(readKey(m_store).value, QStringLiteral("first-key"));
        // Stored unchanged: no trimming, any Unicode.
        const QString second = QStringLiteral(" zweiter-Schlüssel-ß-\U0001F511 ");
        // The text has outer blanks, a non-ASCII letter and a character that takes two UTF-16
        // units, so trimming or a narrower encoding would show in the comparison.
        QVERIFY(!saveKey(m_store, second).failed());
        QCOMPARE(readKey(m_store).value, second);
        // Replaced in place: the Secret Service holds one item for the service.
        QProcess search;
        // Asks with a separate tool, matching the item's "server" attribute against the service
        // name, so the count does not rely on the store's own reading.
        search.start(QStringLiteral("secret-tool"),
                     {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
                      m_store.service()});
        QVERIFY(search.waitForFinished(30000));
        // Both streams are joined so that the count does not depend on which of them the tool
        // prints to.
        const QByteArray found = search.readAllStandardOutput() + search.readAllStandardError();
        // Two saves came before, so a save that added an item instead of replacing it would give
        // 2.
        QCOMPARE(found.count("secret = "), 1);
        // Another provider's item is separate.
        QCOMPARE(readKey(SecretsStore::groq()).value, std::nullopt);

        QVERIFY(!removeKey(m_store).failed());
        QCOMPARE(readKey(m_store).value, std::nullopt);
        QVERIFY(!removeKey(m_store).failed()); // removing a missing item succeeds
    }

    void aFailedSaveKeepsThePreviousKey()
    {
        QVERIFY(!saveKey(m_store, QStringLiteral("kept-key")).failed());

        // Text that cannot become UTF-8 without loss is refused before the store is touched.
        const Attempt refused = saveKey(m_store, QStringLiteral("bad-") + QChar(0xD800));
        QCOMPARE(refused.failure, QStringLiteral("invalidData: Keychain-Daten sind ungültig."));
        QCOMPARE(readKey(m_store).value, QStringLiteral("kept-key"));

        // A save whose backend fails.
        const ProbeRun failed = runProbe(
                {QStringLiteral("save"), m_store.service(), QStringLiteral("new-key")}, true);
        QCOMPARE(failed.exitCode, 1);
        // "error=" is six characters long, so a size above 6 means that some error text follows
        // it.
        QVERIFY2(failed.output.startsWith(QStringLiteral("error=")) && failed.output.size() > 6,
                 qPrintable(failed.output));
        QCOMPARE(readKey(m_store).value, QStringLiteral("kept-key"));
        // No plain-text fallback took the key.
        QCOMPARE(filesContaining(QStringLiteral("new-key")), QStringList());
    }

    void anotherProcessReadsTheSavedKey()
    {
        QVERIFY(!saveKey(m_store, QStringLiteral("shared-key-4711")).failed());
        // A new process has nothing of this one's memory, so the key can only come from the Secret
        // Service.
        const ProbeRun run = runProbe({QStringLiteral("read"), m_store.service()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QStringLiteral("found=shared-key-4711"));
        QCOMPARE(filesContaining(QStringLiteral("shared-key-4711")), QStringList());
    }

    void legacyKeyMoves_data()
    {
        QTest::addColumn<QString>("legacy");
        QTest::addColumn<QString>("inStore"); // before; empty: none
        QTest::addColumn<QString>("expectedInStore");
        QTest::addColumn<bool>("legacyRemains");
        // The blank in front and the line break behind are dropped on the way into the store, and
        // the settings entry is deleted.
        QTest::newRow("moved, trimmed") << " gsk-legacy-1\n"
                                        << QString() << "gsk-legacy-1" << false;
        // The legacy key is not copied over the stored one, yet its settings entry is still
        // deleted.
        QTest::newRow("the stored key wins") << "gsk-legacy-2"
                                             << "gsk-current"
                                             << "gsk-current" << false;
        // Trimming leaves nothing, so no item is created and the entry stays in the settings as it
        // was.
        QTest::newRow("blanks only: nothing to move") << " \n\t" << QString() << QString() << true;
    }

    void legacyKeyMoves()
    {
        QFETCH(QString, legacy);
        QFETCH(QString, inStore);
        QFETCH(QString, expectedInStore);
        QFETCH(bool, legacyRemains);
        const SecretsStore groq = SecretsStore::groq();
        if (!inStore.isEmpty())
            QVERIFY(!saveKey(groq, inStore).failed());
        SettingsStore settings(settingsPath());
        settings.setValue(QStringLiteral("groq_api_key"), legacy);
        // An unrelated entry, checked again below, to show that the migration deletes only its own
        // key.
        settings.setValue(QStringLiteral("language"), QStringLiteral("de"));

        // Must exist before the migration runs, so that a failure line would be captured.
        LogCapture log;
        QCoro::waitFor(groq.migrateGroqAPIKeyFromUserDefaults(settings));

        QCOMPARE(migrationLines(log), QStringList());
        const Attempt after = readKey(groq);
        // The data rows write "no key" as an empty string, so a missing value is mapped to that.
        QCOMPARE(after.value.value_or(QString()), expectedInStore);
        QCOMPARE(settings.hasStoredValue(QStringLiteral("groq_api_key")), legacyRemains);
        // A second store on the same path reads the file itself, which shows that the removal was
        // written to disk and not only made in memory.
        QCOMPARE(SettingsStore(settingsPath()).hasStoredValue(QStringLiteral("groq_api_key")),
                 legacyRemains);
        QCOMPARE(settings.string(QStringLiteral("language")), QStringLiteral("de"));
        // The blanks-only row has to be left out: its trimmed text is empty, and a search for that
        // would report every readable file.
        if (!legacyRemains) {
            QCOMPARE(filesContaining(legacy.trimmed()), QStringList());
            QCOMPARE(filesContaining(expectedInStore), QStringList());
        }
    }

    void legacyKeyStaysWhenTheBackendFails()
    {
        {
            // The inner block ends this store before the probe opens the same file, so the two
            // never work on it together.
            SettingsStore settings(settingsPath());
            settings.setValue(QStringLiteral("groq_api_key"), QStringLiteral("gsk-unmoved"));
        }
        // Fetches the backend's own error text with a plain read, so the expected migration line
        // need not hard-code wording that comes from outside.
        const ProbeRun read =
                runProbe({QStringLiteral("read"), SecretsStore::groq().service()}, true);
        QVERIFY2(read.output.startsWith(QStringLiteral("error=")), qPrintable(read.output));
        // Cuts off the six characters of "error=".
        const QString backendText = read.output.mid(6);

        const ProbeRun failed = runProbe({QStringLiteral("migrate-groq"), settingsPath()}, true);
        // A failed migration does not fail the program: it exits with 0 and reports the problem in
        // one line on the error output.
        QCOMPARE(failed.exitCode, 0);
        QCOMPARE(failed.errorLines,
                 QStringList{QStringLiteral("Groq API-Key migration failed: ") + backendText});
        // The entry may be deleted only once the key is in the store; otherwise a failed save
        // would lose the only copy.
        QCOMPARE(SettingsStore(settingsPath()).string(QStringLiteral("groq_api_key")),
                 QStringLiteral("gsk-unmoved"));
        QCOMPARE(readKey(SecretsStore::groq()).value, std::nullopt);

        // The next start, with the keyring back, completes the move.
        const ProbeRun retry = runProbe({QStringLiteral("migrate-groq"), settingsPath()});
        QCOMPARE(retry.exitCode, 0);
        QCOMPARE(retry.errorLines, QStringList());
        QCOMPARE(readKey(SecretsStore::groq()).value, QStringLiteral("gsk-unmoved"));
        // The probe changed the file in its own process, so a new store is opened to see the
        // result.
        QVERIFY(!SettingsStore(settingsPath()).hasStoredValue(QStringLiteral("groq_api_key")));
        QCOMPARE(filesContaining(QStringLiteral("gsk-unmoved")), QStringList());
    }
};

// No window is needed. A QCoreApplication supplies the event loop for the coroutines and the
// folder in which the probe is found.
QTEST_GUILESS_MAIN(TestSecretsStore)
#include "TestSecretsStore.moc"
