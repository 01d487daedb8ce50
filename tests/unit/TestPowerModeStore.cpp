/*
 * Checks a store of per-application style rules against its real JSON file: rules go in through
 * the store's own calls or as raw bytes on disk, and the tests compare the list in memory, the
 * exact file text, the signals and what a second store reads back. The file is read when a store
 * is constructed, so bytes to be read must be written first, and a fresh PowerModeStore() shows
 * what would survive a restart. All tests share one data folder, which cleanup() deletes after
 * each of them.
 */
#include "FileBytes.h"
#include "LogCapture.h"
#include "storage/PowerModeStore.h"
#include "support/AppSupport.h"
#include "support/JSONFile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

QString filePath()
{
    return AppSupport::fileURL(QStringLiteral("power-mode.json"));
}

// Builds one rule exactly as the store writes it, down to the space before each colon. The texts
// go in unescaped, so a caller has to pass quotes already escaped for JSON. All four are filled in
// by one arg() call, so a percent sign in one text cannot be taken for a later placeholder.
QByteArray ruleJson(const QString &id, const QString &bundleId, const QString &appName,
                    const QString &style)
{
    return QStringLiteral("  {\n    \"id\" : \"%1\",\n    \"bundleId\" : "
                          "\"%2\",\n    \"appName\" : \"%3\",\n"
                          "    \"styleRaw\" : \"%4\"\n  }")
            .arg(id, bundleId, appName, style)
            .toUtf8();
}

// Both ids are in capitals, the form in which they are written; the JSON below holds the same ids
// in lower case.
const QString firstId = QStringLiteral("6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
const QString secondId = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000ABCD");

// Two rules for one application, ids in lower case, keys in another order, an
// extra key.
const QByteArray twoRulesForFirefox = R"([
    {"styleRaw": "casual", "appName": "Firefox", "bundleId": "firefox", "id": "6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "x": 1},
    {"id": "0a1b2c3d-0000-4000-8000-00000000abcd", "bundleId": "firefox", "appName": "Firefox 2", "styleRaw": "code"}
])";

} // namespace

class TestPowerModeStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // Removes a plain file standing in the folder's place, as the test of failed writes can
        // leave behind. It does nothing to a real folder, which the next line deletes.
        QFile::remove(AppSupport::baseDirectory());
        QDir(AppSupport::baseDirectory()).removeRecursively();
    }

    void writesRulesInDeclarationOrder()
    {
        PowerModeStore store;
        QVERIFY(store.rules().isEmpty());
        store.add(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"),
                  DictationStyle::formal);
        // The slash must reach the file as it is, while the quotes in the name have to be escaped.
        store.add(QStringLiteral("code/oss"), QStringLiteral("Code \"OSS\""), DictationStyle::code);
        QCOMPARE(store.rules().size(), 2);
        // Ids are created by the store, so the expected text can only be put together after the
        // rules exist.
        const QString id1 = JSONFile::uuidText(store.rules().at(0).id);
        const QString id2 = JSONFile::uuidText(store.rules().at(1).id);
        QCOMPARE(FileBytes::read(filePath()),
                 "[\n"
                         + ruleJson(id1, QStringLiteral("org.gnome.TextEditor"),
                                    QStringLiteral("Text Editor"), QStringLiteral("formal"))
                         + ",\n"
                         + ruleJson(id2, QStringLiteral("code/oss"),
                                    QStringLiteral("Code \\\"OSS\\\""), QStringLiteral("code"))
                         + "\n]");

        PowerModeStore reloaded;
        QCOMPARE(reloaded.rules(), store.rules());
    }

    void addingForAKnownApplicationReplacesItsRule()
    {
        PowerModeStore store;
        store.add(QStringLiteral("a"), QStringLiteral("A"), DictationStyle::formal);
        store.add(QStringLiteral("b"), QStringLiteral("B"), DictationStyle::casual);
        // Kept from before the second add, to show that the replaced rule retains its id and its
        // place at the front while name and style change.
        const QUuid id = store.rules().at(0).id;
        QSignalSpy changed(&store, &PowerModeStore::rulesChanged);
        store.add(QStringLiteral("a"), QStringLiteral("A renamed"), DictationStyle::humanized);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(store.rules().size(), 2);
        QCOMPARE(store.rules().at(0),
                 (PowerModeStore::Rule{id, QStringLiteral("a"), QStringLiteral("A renamed"),
                                       QStringLiteral("humanized")}));
        QCOMPARE(PowerModeStore().rules(), store.rules());
    }

    void anEmptyBundleIdentifierChangesNothing()
    {
        PowerModeStore store;
        QSignalSpy changed(&store, &PowerModeStore::rulesChanged);
        store.add(QString(), QStringLiteral("Nobody"), DictationStyle::formal);
        QVERIFY(store.rules().isEmpty());
        QCOMPARE(changed.size(), 0);
        // The refused rule does not even cause an empty list to be written.
        QVERIFY(!QFile::exists(filePath()));
        store.add(QStringLiteral(" "), QStringLiteral("Blank"),
                  DictationStyle::formal); // blanks are not empty
        QCOMPARE(store.rules().size(), 1);
    }

    void style_data()
    {
        QTest::addColumn<QString>("bundleId");
        QTest::addColumn<int>("style"); // -1: none
        QTest::newRow("missing") << QString() << -1;
        QTest::newRow("empty") << QStringLiteral("") << -1;
        QTest::newRow("no rule") << QStringLiteral("other") << -1;
        QTest::newRow("formal") << QStringLiteral("App") << int(DictationStyle::formal);
        QTest::newRow("case differs") << QStringLiteral("app") << int(DictationStyle::code);
        QTest::newRow("not trimmed") << QStringLiteral("App ") << -1;
        // A rule with an unreadable style is still found: it yields none, which differs from the
        // -1 for having no rule at all.
        QTest::newRow("unknown style") << QStringLiteral("weird") << int(DictationStyle::none);
    }

    void style()
    {
        QFETCH(QString, bundleId);
        QFETCH(int, style);
        PowerModeStore store;
        store.add(QStringLiteral("App"), QStringLiteral("App"), DictationStyle::formal);
        store.add(QStringLiteral("app"), QStringLiteral("app"), DictationStyle::code);
        // add() takes a DictationStyle and so cannot produce an unknown style text. The rule is
        // put in through the list instead, with "Formal", whose capital letter keeps it from
        // matching "formal".
        QList<PowerModeStore::Rule> rules = store.rules();
        rules.append({QUuid::createUuid(), QStringLiteral("weird"), QStringLiteral("Weird"),
                      QStringLiteral("Formal")});
        store.setRules(rules);
        const auto found = store.style(bundleId);
        QCOMPARE(found ? int(*found) : -1, style);
    }

    void theFirstOfTwoRulesForOneApplicationCounts()
    {
        // Has to come before the store is created, which is when the file is read.
        QVERIFY(FileBytes::write(filePath(), twoRulesForFirefox));
        PowerModeStore store;
        QCOMPARE(store.rules().size(), 2);
        QCOMPARE(JSONFile::uuidText(store.rules().at(0).id), firstId);
        QCOMPARE(store.style(QStringLiteral("firefox")), DictationStyle::casual);
        // Only the first rule with this identifier is replaced; the second keeps its style,
        // although it names the same application.
        store.add(QStringLiteral("firefox"), QStringLiteral("Firefox"), DictationStyle::formal);
        QCOMPARE(store.rules().at(0).styleRaw, QStringLiteral("formal"));
        QCOMPARE(store.rules().at(1).styleRaw, QStringLiteral("code"));
        // Rewriting brings the whole file into the standard form: ids in capitals, keys in fixed
        // order and the extra key "x" gone, also for the rule that was not touched.
        QCOMPARE(FileBytes::read(filePath()),
                 "[\n"
                         + ruleJson(firstId, QStringLiteral("firefox"), QStringLiteral("Firefox"),
                                    QStringLiteral("formal"))
                         + ",\n"
                         + ruleJson(secondId, QStringLiteral("firefox"),
                                    QStringLiteral("Firefox 2"), QStringLiteral("code"))
                         + "\n]");
    }

    void updateAndDelete()
    {
        PowerModeStore store;
        store.add(QStringLiteral("a"), QStringLiteral("A"), DictationStyle::formal);
        store.add(QStringLiteral("b"), QStringLiteral("B"), DictationStyle::formal);
        const QUuid second = store.rules().at(1).id;
        QSignalSpy changed(&store, &PowerModeStore::rulesChanged);

        store.updateStyle(second, DictationStyle::casual);
        QCOMPARE(store.rules().at(1).styleRaw, QStringLiteral("casual"));
        QCOMPARE(store.rules().at(1).bundleId, QStringLiteral("b"));
        QCOMPARE(PowerModeStore().rules(), store.rules());

        // An unknown id: nothing changes and nothing is written.
        QVERIFY(QFile::remove(filePath()));
        store.updateStyle(QUuid::createUuid(), DictationStyle::code);
        QVERIFY(!QFile::exists(filePath()));
        QCOMPARE(changed.size(), 1);

        // Deleting an unknown id still rewrites the file.
        store.deleteRule(QUuid::createUuid());
        // The file was removed above, so reading the rules back proves that this call wrote it.
        // Observers hear nothing, since the list stayed the same.
        QCOMPARE(PowerModeStore().rules(), store.rules());
        QCOMPARE(changed.size(), 1);

        // Here a rule really goes, which gives the second signal after the one for the changed
        // style.
        store.deleteRule(store.rules().at(0).id);
        QCOMPARE(store.rules().size(), 1);
        QCOMPARE(store.rules().at(0).id, second);
        QCOMPARE(PowerModeStore().rules(), store.rules());
        QCOMPARE(changed.size(), 2);
    }

    void settingAnEqualListDoesNotNotify()
    {
        PowerModeStore store;
        store.add(QStringLiteral("a"), QStringLiteral("A"), DictationStyle::formal);
        // Removed so that the last check can tell whether either setRules() call wrote anything.
        QVERIFY(QFile::remove(filePath()));
        QSignalSpy changed(&store, &PowerModeStore::rulesChanged);
        store.setRules(store.rules());
        QCOMPARE(changed.size(), 0);
        store.setRules({});
        QCOMPARE(changed.size(), 1);
        QVERIFY(!QFile::exists(filePath())); // setting the list writes nothing
    }

    void anUnreadableFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("invalid JSON") << QByteArray("[{\"id\":");
        // Valid JSON without "styleRaw": one incomplete rule makes the whole file count as
        // unreadable.
        QTest::newRow("missing key") << QByteArray(
                R"([{"id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","bundleId":"a","appName":"A"}])");
        QTest::newRow("style not a string") << QByteArray(
                R"([{"id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","bundleId":"a","appName":"A","styleRaw":1}])");
        // Valid JSON too, but the outermost value is an object where a list is expected.
        QTest::newRow("object") << QByteArray(R"({"rules":[]})");
    }

    void anUnreadableFileIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(FileBytes::write(filePath(), bytes));
        // Must exist before the store, because the message is logged while the store reads the
        // file.
        LogCapture log;
        PowerModeStore store;
        QVERIFY(store.rules().isEmpty());
        // Reading alone leaves the file where it is; it is set aside only when the store first has
        // to write.
        QCOMPARE(FileBytes::read(filePath()), bytes);

        store.add(QStringLiteral("a"), QStringLiteral("A"), DictationStyle::formal);
        const QStringList aside =
                QDir(AppSupport::baseDirectory())
                        .entryList({QStringLiteral("power-mode.json.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(FileBytes::read(AppSupport::baseDirectory() + QLatin1Char('/') + aside.at(0)),
                 bytes);
        // The new file is readable, so this second store adds no message and the count below stays
        // at one.
        QCOMPARE(PowerModeStore().rules(), store.rules());
        QCOMPARE(log.linesStartingWith(QStringLiteral("[Vexlo] power-mode.json could not be read"))
                         .size(),
                 1);
    }

    void aFailedWriteIsReportedUntilOneSucceeds()
    {
        PowerModeStore store;
        QSignalSpy reported(&store, &PowerModeStore::writeErrorChanged);
        // A file stands where the data folder belongs.
        QDir(AppSupport::baseDirectory()).removeRecursively();
        QVERIFY(FileBytes::write(AppSupport::baseDirectory(), "not a folder"));

        store.add(QStringLiteral("a"), QStringLiteral("A"), DictationStyle::formal);
        // The rule stays in memory although it could not be written, so a later successful write
        // can still save it.
        QCOMPARE(store.rules().size(), 1);
        QVERIFY2(store.writeError().contains(filePath()), qPrintable(store.writeError()));
        QCOMPARE(reported.count(), 1);
        // This write fails as well, but the error is already known and is not signalled again.
        store.updateStyle(store.rules().first().id, DictationStyle::code);
        QCOMPARE(reported.count(), 1);

        QVERIFY(QFile::remove(AppSupport::baseDirectory()));
        // A null id matches no rule but still triggers a write, which now succeeds, clears the
        // error and saves the changes made in the meantime.
        store.deleteRule(QUuid());
        QCOMPARE(store.writeError(), QString());
        QCOMPARE(reported.count(), 2);
        QCOMPARE(PowerModeStore().rules(), store.rules());
    }
};

QTEST_GUILESS_MAIN(TestPowerModeStore)
#include "TestPowerModeStore.moc"
