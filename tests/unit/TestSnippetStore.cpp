/*
 * Checks how the snippet list is loaded from and saved to a JSON file, including the clean-up done
 * on loading. Each test that touches the file first creates a TempHome, then prepares the file and
 * calls load() or save(). Identifiers of defaults are new each time, so most comparisons use
 * trigger and expansion pairs only. File times and bytes show whether a load wrote anything, and a
 * file size limit makes writes fail on purpose.
 */
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "storage/SnippetStore.h"
#include "support/AppSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using Pair = QPair<QString, QString>;

// The order matters: lists are compared position by position, both in memory and in the written
// file.
const QList<Pair> expectedDefaults = {
        {"mfg", "Mit freundlichen Grüßen"},
        {"lg", "Liebe Grüße"},
        {"vg", "Viele Grüße"},
        {"bg", "Beste Grüße"},
        {"hzg", "Herzliche Grüße"},
        {"sgdh", "Sehr geehrte Damen und Herren,"},
        {"hihi", "Hallo zusammen,"},
        {"moin", "Moin,"},
        {"dafs", "Danke für die schnelle Rückmeldung!"},
        {"dvfa", "Danke vorab für deine Antwort."},
        {"lmw", "Lass mich wissen, ob das so passt."},
        {"kdmf", "Kann ich dir noch was schicken?"},
        {"alklar", "Alles klar, dann mach ich das so."},
        {"passt", "Passt für mich, danke!"},
        {"kvjs", "Kannst du mir den Link nochmal schicken?"},
        {"callvb", "Sollen wir das kurz callen?"},
};

QString snippetsPath()
{
    return AppSupport::fileURL(QStringLiteral("snippets.json"));
}

// Drops the identifiers, since two lists of defaults never share them and could not be compared
// whole.
QList<Pair> pairsOf(const SnippetList &snippets)
{
    QList<Pair> pairs;
    for (const Snippet &snippet : snippets)
        pairs.append({snippet.trigger, snippet.expansion});
    return pairs;
}

Snippet snippet(const QString &trigger, const QString &expansion)
{
    return Snippet{QUuid::createUuid(), trigger, expansion};
}

// Pushes the file's time into the past, so a rewrite shows as a changed time.
void ageFile(const QString &path)
{
    // ReadWrite keeps the content, whereas WriteOnly alone would truncate the file. The file has
    // to be open for its time to be set.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)),
                             QFileDevice::FileModificationTime));
}

QDateTime modified(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

// A greeting of a former default list.
const Pair legacyGreeting = {"mfg", "Mit freundlichen Grüßen,"};

} // namespace

class TestSnippetStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartWritesTheDefaultsAndALaterLoadLeavesThemAlone()
    {
        TempHome home;
        QVERIFY(!QFile::exists(snippetsPath()));
        // With no file present, load() returns the defaults and also writes them, which the checks
        // on the bytes below rely on.
        const SnippetList first = SnippetStore::load();
        QCOMPARE(pairsOf(first), expectedDefaults);

        const QByteArray bytes = FileBytes::read(snippetsPath());
        const QJsonArray array = QJsonDocument::fromJson(bytes).array();
        QCOMPARE(array.size(), 16);
        for (qsizetype index = 0; index < array.size(); ++index) {
            const QJsonObject object = array.at(index).toObject();
            QCOMPARE(object.value("trigger").toString(), expectedDefaults.at(index).first);
            // The file holds identifiers in capitals and without braces, while QUuid::toString()
            // gives small letters, hence toUpper().
            QCOMPARE(object.value("id").toString(),
                     first.at(index).id.toString(QUuid::WithoutBraces).toUpper());
        }
        // Pretty-printed, one key per line, keys sorted.
        QVERIFY(bytes.startsWith("[\n  {\n    \"expansion\" : \"Mit freundlichen Grüßen\",\n"
                                 "    \"id\" : \""));
        QCOMPARE(bytes.count("\"expansion\" :"), 16);
        QVERIFY(bytes.contains("\",\n    \"trigger\" : \"mfg\"\n  },\n  {\n"));
        // The text ends with the closing bracket, with no line break after it.
        QVERIFY(bytes.endsWith("\"trigger\" : \"callvb\"\n  }\n]"));

        ageFile(snippetsPath());
        const QDateTime aged = modified(snippetsPath());
        // Whole snippets are compared here, identifiers included, so the second list must come
        // from the file and not from newly made defaults.
        QCOMPARE(SnippetStore::load(), first);
        // The time shows that nothing was written at all; equal bytes alone would also fit a
        // rewrite with the same content.
        QCOMPARE(modified(snippetsPath()), aged);
        QCOMPARE(FileBytes::read(snippetsPath()), bytes);
    }

    void defaultSnippetsGetNewIdentifiersOnEveryCall()
    {
        const SnippetList first = SnippetStore::defaultSnippets();
        const SnippetList second = SnippetStore::defaultSnippets();
        QCOMPARE(pairsOf(first), pairsOf(second));
        for (qsizetype index = 0; index < first.size(); ++index)
            QVERIFY(first.at(index).id != second.at(index).id);
    }

    void sanitizing_data()
    {
        QTest::addColumn<QList<Pair>>("stored");
        QTest::addColumn<QList<Pair>>("expected");
        QTest::addColumn<int>("removed"); // legacy entries among the stored ones

        // Leaves out "mfg", so that a row can supply its own entry with that trigger.
        const QList<Pair> defaultsWithoutFirst = expectedDefaults.mid(1);
        QList<Pair> withoutSecond = expectedDefaults;
        withoutSecond.removeAt(1);

        QTest::newRow("empty array gets every default") << QList<Pair>{} << expectedDefaults << 0;
        // The trigger is trimmed and its case ignored only for the comparison with the defaults;
        // the stored text "  MFG " itself stays unchanged.
        QTest::newRow("a user trigger keeps the default out, blanks and case aside")
                << QList<Pair>{{"  MFG ", "Gruß, Anna"}}
                << (QList<Pair>{{"  MFG ", "Gruß, Anna"}} + defaultsWithoutFirst) << 0;
        // Missing defaults are appended, not put back at their old place: "lg" was second and now
        // comes last.
        QTest::newRow("a deleted default comes back at the end")
                << withoutSecond << (withoutSecond + QList<Pair>{expectedDefaults.at(1)}) << 0;
        // The legacy expansion differs from today's default by its final comma. Once the pair is
        // removed, nothing holds the trigger "mfg" any more, so the current default is appended.
        QTest::newRow("a legacy pair goes and its default takes the place at the end")
                << (QList<Pair>{{"notiz", "Bitte notieren"}, legacyGreeting} + defaultsWithoutFirst)
                << (QList<Pair>{{"notiz", "Bitte notieren"}} + defaultsWithoutFirst
                    + QList<Pair>{expectedDefaults.at(0)})
                << 1;
        // The digest ignores the trigger's case and the blanks around both texts ...
        QTest::newRow("a legacy pair in capitals with blanks is still legacy")
                << (QList<Pair>{{" MFG\t", "  Mit freundlichen Grüßen,\n"}} + defaultsWithoutFirst)
                << (defaultsWithoutFirst + QList<Pair>{expectedDefaults.at(0)}) << 1;
        // ... but not the expansion's case.
        QTest::newRow("another expansion case is the user's own")
                << (QList<Pair>{{"mfg", "mit freundlichen Grüßen,"}} + defaultsWithoutFirst)
                << (QList<Pair>{{"mfg", "mit freundlichen Grüßen,"}} + defaultsWithoutFirst) << 0;
        // Equal triggers are not merged. All defaults are present as well, so the list is already
        // clean and the file must not be rewritten.
        QTest::newRow("two snippets with one trigger both stay")
                << (QList<Pair>{{"ty", "Tschüss"}, {"ty", "Tschau"}} + expectedDefaults)
                << (QList<Pair>{{"ty", "Tschüss"}, {"ty", "Tschau"}} + expectedDefaults) << 0;
    }

    void sanitizing()
    {
        QFETCH(QList<Pair>, stored);
        QFETCH(QList<Pair>, expected);
        QFETCH(int, removed);
        TempHome home;
        SnippetList list;
        for (const Pair &pair : stored)
            list.append(snippet(pair.first, pair.second));
        QVERIFY(SnippetStore::save(list, snippetsPath()));
        // The file is aged after saving, as the save itself sets a new time.
        ageFile(snippetsPath());
        const QDateTime aged = modified(snippetsPath());

        const SnippetList loaded = SnippetStore::load();
        QCOMPARE(pairsOf(loaded), expected);
        // Kept snippets come first with their identifiers; appended defaults have new ones.
        const qsizetype appended = expected.size() - (stored.size() - removed);
        // In the row with "notiz", 17 snippets are stored, 1 is removed and 17 are expected, so 17
        // - (17 - 1) = 1 was appended. Positions 0 to 15 must then hold snippets from the stored
        // list, and position 16 must not.
        for (qsizetype index = 0; index < loaded.size(); ++index)
            QCOMPARE(list.contains(loaded.at(index)), index < loaded.size() - appended);
        // The file may be written only if cleaning altered the list, so the changed time has to
        // agree with the changed content in both directions.
        const bool changed = pairsOf(list) != expected;
        QCOMPARE(modified(snippetsPath()) != aged, changed);
        QCOMPARE(SnippetStore::load(), loaded); // what was written back is the cleaned list
    }

    void anUnusableFileGivesTheDefaultsAndStaysAsItIs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A valid identifier, so that the rows using it fail only for the fault they are named
        // after.
        const QByteArray id = "\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\"";
        QTest::newRow("invalid JSON") << QByteArray("[{\"trigger\":");
        QTest::newRow("an object") << QByteArray("{\"snippets\":[]}");
        // The expansion is missing. One bad entry makes the whole file unusable; it is not skipped
        // on its own.
        QTest::newRow("missing key") << "[{" + id + ",\"trigger\":\"a\"}]";
        QTest::newRow("wrong type") << "[{" + id + ",\"trigger\":\"a\",\"expansion\":5}]";
        QTest::newRow("not a UUID")
                << QByteArray("[{\"id\":\"42\",\"trigger\":\"a\",\"expansion\":\"b\"}]");
    }

    void anUnusableFileGivesTheDefaultsAndStaysAsItIs()
    {
        QFETCH(QByteArray, bytes);
        TempHome home;
        QVERIFY(FileBytes::write(snippetsPath(), bytes));
        QCOMPARE(pairsOf(SnippetStore::load()), expectedDefaults);
        QCOMPARE(FileBytes::read(snippetsPath()), bytes);
        // A load leaves just the one file: unlike save(), it puts no copy of the unreadable
        // content aside.
        QCOMPARE(QDir(AppSupport::baseDirectory()).entryList(QDir::Files).size(), 1);
    }

    void identifiersAreReadInEitherCaseAndExtraKeysIgnored()
    {
        TempHome home;
        QJsonArray array;
        // The identifiers go in with small letters, while the store itself writes capitals. All
        // defaults are present, so only the spelling and the extra key could give a reason to
        // rewrite.
        for (const Snippet &fallback : SnippetStore::defaultSnippets())
            array.append(QJsonObject{{"id", fallback.id.toString(QUuid::WithoutBraces)},
                                     {"trigger", fallback.trigger},
                                     {"expansion", fallback.expansion},
                                     {"note", "extra"}});
        const QByteArray bytes = QJsonDocument(array).toJson();
        QVERIFY(FileBytes::write(snippetsPath(), bytes));
        const SnippetList loaded = SnippetStore::load();
        QCOMPARE(pairsOf(loaded), expectedDefaults);
        QCOMPARE(loaded.at(0).id.toString(QUuid::WithoutBraces),
                 array.at(0).toObject().value("id").toString());
        QCOMPARE(FileBytes::read(snippetsPath()), bytes); // nothing to clean, nothing written
    }

    void aFailedWriteBackStillGivesTheUsersList()
    {
        TempHome home;
        // Neither trigger belongs to a default, so loading appends all 16 defaults and has to
        // write back 18 snippets.
        const SnippetList mine = {snippet("adr", "Hauptstraße 5"), snippet("sig", "Anna")};
        QVERIFY(SnippetStore::save(mine, snippetsPath()));
        const QByteArray bytes = FileBytes::read(snippetsPath());
        SnippetList loaded;
        {
            // The inner block ends the limit before the file is read again and compared.
            FileSizeLimit limit(bytes.size() + 10); // too small for the list with the defaults
            QVERIFY(limit.isActive());
            loaded = SnippetStore::load();
        }
        // The failed write does not change the result: the user's snippets come first and keep
        // their identifiers, and the defaults follow in memory.
        QCOMPARE(loaded.mid(0, 2), mine);
        QCOMPARE(pairsOf(loaded.mid(2)), expectedDefaults);
        // The old content has to survive in full, so a write that breaks off must not have
        // truncated the file.
        QCOMPARE(FileBytes::read(snippetsPath()), bytes);
    }

    void aFailedFirstWriteGivesFreshDefaults()
    {
        TempHome home;
        SnippetList loaded;
        {
            // Far less than the JSON text of 16 snippets, so the first write cannot complete.
            FileSizeLimit limit(16);
            QVERIFY(limit.isActive());
            loaded = SnippetStore::load();
        }
        QCOMPARE(pairsOf(loaded), expectedDefaults);
        // No partial file may remain, since the next load would find it unusable instead of
        // starting afresh.
        QVERIFY(!QFile::exists(snippetsPath()));
    }

    void savingOverAnUnreadableFileKeepsItAside()
    {
        TempHome home;
        // The content must be unreadable before save() runs, because the check of the existing
        // file is part of saving.
        QVERIFY(FileBytes::write(snippetsPath(), "[{broken"));
        LogCapture log;
        QVERIFY(SnippetStore::save({snippet("a", "b")}, snippetsPath()));
        const QStringList kept =
                QDir(AppSupport::baseDirectory())
                        .entryList({QStringLiteral("snippets.json.unreadable-*")}, QDir::Files);
        // The old bytes move to a name with a suffix, so a faulty file that a user might still
        // repair is not lost by the save.
        QCOMPARE(kept.size(), 1);
        QCOMPARE(FileBytes::read(AppSupport::baseDirectory() + "/" + kept.at(0)),
                 QByteArray("[{broken"));
        QCOMPARE(log.linesStartingWith(QStringLiteral("[Vexlo] snippets.json could not be read"))
                         .size(),
                 1);
        // The new list is now in the normal file. Only the first entry is compared, as loading
        // appends the defaults after it.
        QCOMPARE(pairsOf(SnippetStore::load()).at(0), Pair("a", "b"));
    }
};

QTEST_GUILESS_MAIN(TestSnippetStore)
#include "TestSnippetStore.moc"
