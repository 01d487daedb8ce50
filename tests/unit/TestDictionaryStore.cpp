/*
 * Exercises DictionaryStore against real files in a temporary home: replacing words in a text,
 * building the vocabulary list, learning from edits, importing CSV, and loading and saving
 * dictionary.json. Most tests build a Fixture, whose store starts from given rows, and then
 * compare the entries as pairs of wrong and correct word. Assigning entries writes no file while
 * adding, learning, importing and deleting do, so many tests remove the file first and take its
 * presence afterwards as proof of a save.
 */
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "core/text/DefaultVocabulary.h"
#include "core/text/DictionaryStore.h"
#include "models/DictationSettings.h"
#include "support/AppSupport.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

using Row = DictionaryStore::Row;

QString dictionaryPath()
{
    return AppSupport::fileURL(QStringLiteral("dictionary.json"));
}

// Drops the ids, which are random for entries made by entriesOf() and so can't be part of an
// expected value.
QList<Row> rowsOf(const QList<DictionaryEntry> &entries)
{
    QList<Row> rows;
    for (const DictionaryEntry &entry : entries)
        rows.append({entry.wrongWord, entry.correctWord});
    return rows;
}

QList<DictionaryEntry> entriesOf(const QList<Row> &rows)
{
    QList<DictionaryEntry> entries;
    for (const Row &row : rows)
        entries.append(DictionaryEntry{QUuid::createUuid(), row.first, row.second});
    return entries;
}

// A fresh home with auto-learning on and a store that starts from `rows`.
struct Fixture
{
    // The order of these members matters: the settings store takes its path from home, the
    // settings are built on that store, and the dictionary store on the settings. Destruction runs
    // the other way round.
    TempHome home;
    SettingsStore settingsStore{home.configHome() + QStringLiteral("/Vexlo/Vexlo.json")};
    DictationSettings settings{settingsStore};
    std::unique_ptr<DictionaryStore> store;

    explicit Fixture(const QList<Row> &rows = {})
    {
        // Without this key learn() adds nothing, since a missing value counts as switched off.
        settingsStore.setValue(QStringLiteral("auto_learn_enabled"), true);
        store = std::make_unique<DictionaryStore>(settings);
        // A store that finds no file starts with 15 entries. Assigning replaces them, so even the
        // default argument gives an empty list.
        store->setEntries(entriesOf(rows));
    }
};

} // namespace

class TestDictionaryStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apply_data()
    {
        QTest::addColumn<QList<Row>>("entries");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // Matching works on parts of words: "tehran" becomes "the" plus "ran". The replacement is
        // inserted as stored and doesn't take over the capital of "Teh".
        QTest::newRow("any case, inside longer words") << QList<Row>{{"teh", "the"}} << "Teh tehran"
                                                       << "the theran";
        QTest::newRow("every occurrence, stored case")
                << QList<Row>{{"GITHUB", "GitHub"}} << "github und Github"
                << "GitHub und GitHub";
        // The first entry turns "eins" into "zwei" and the second turns that into "drei", so the
        // order of the entries affects the result.
        QTest::newRow("each entry works on the result before it")
                << QList<Row>{{"eins", "zwei"}, {"zwei", "drei"}} << "eins"
                << "drei";
        // The blank belongs to the wrong word, so it goes too and no double blank is left behind.
        QTest::newRow("an empty correct word deletes") << QList<Row>{{"ähm ", ""}} << "Also ähm ja"
                                                       << "Also ja";
        // An empty search text would match at every position, so such an entry must not take part.
        QTest::newRow("an empty wrong word is skipped")
                << QList<Row>{{"", "Vexlo"}} << "kein Treffer"
                << "kein Treffer";
        QTest::newRow("the built-in pairs run on an empty list")
                << QList<Row>{} << "Antropic, Superbase und web stone"
                << "Anthropic, Supabase und WebStorm";
        // The user's entry yields "Antropic", which a built-in pair then corrects to "Anthropic".
        // In the opposite order the text would stay at "Antropic".
        QTest::newRow("the built-in pairs run after the user's")
                << QList<Row>{{"Klaut", "Antropic"}} << "Klaut"
                << "Anthropic";
        // The text spells the umlaut as a plain u followed by the combining mark U+0308, while the
        // entry has it as one character. A comparison of code units alone would miss it.
        QTest::newRow("composed and decomposed forms match")
                << QList<Row>{{"Müller", "Mueller"}} << QString::fromUtf8("Herr Mu\xcc\x88ller")
                << "Herr Mueller";
    }

    void apply()
    {
        QFETCH(QList<Row>, entries);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Fixture fixture(entries);
        QCOMPARE(fixture.store->apply(text), expected);
    }

    void theBuiltInVocabulary()
    {
        // vocabularyContext() relies on these sizes: 213 terms and 12 corrections make its 225
        // lines.
        QCOMPARE(DefaultVocabulary::corrections().size(), 12);
        QCOMPARE(DefaultVocabulary::terms().size(), 213);
        QCOMPARE(DefaultVocabulary::terms().constFirst(), QStringLiteral("Anthropic"));
        QCOMPARE(DefaultVocabulary::terms().constLast(), QStringLiteral("Airbnb"));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(DefaultVocabulary::corrections().at(row).correct, QStringLiteral("Anthropic"));
    }

    void vocabularyContext()
    {
        Fixture fixture;
        QStringList lines = fixture.store->llmVocabularyContext().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 225);
        // The terms come first, in their own order, so index 213 is the first correction.
        QCOMPARE(lines.mid(0, 213), DefaultVocabulary::terms());
        QCOMPARE(lines.at(213), QStringLiteral("Andrapic -> Anthropic"));
        QCOMPARE(lines.constLast(), QStringLiteral("Type Script -> TypeScript"));

        // This entry displaces two built-in lines: the term "Anthropic", which equals its correct
        // word, and the correction for "Antropic", whose wrong word matches apart from case.
        fixture.store->add(QStringLiteral("antropic"), QStringLiteral("Anthropic"));
        // With no wrong word the line is just the correct word, without an arrow. The entry after
        // it is empty on both sides and adds no line.
        fixture.store->add(QString(), QStringLiteral("Kubernetes"));
        fixture.store->add(QString(), QString());
        const QString context = fixture.store->llmVocabularyContext();
        QVERIFY(!context.endsWith(QLatin1Char('\n')));
        lines = context.split(QLatin1Char('\n'));
        // Two built-in lines go and two user lines come, so the total stays at 225.
        QCOMPARE(lines.size(), 225 - 2 + 2);
        QVERIFY(!lines.contains(QStringLiteral("Anthropic")));
        QVERIFY(!lines.contains(QStringLiteral("Antropic -> Anthropic")));
        // Sharing the correct word isn't enough to displace a correction; its wrong word has to
        // match.
        QVERIFY(lines.contains(QStringLiteral("Andrapic -> Anthropic")));
        QCOMPARE(lines.mid(lines.size() - 2),
                 QStringList(
                         {QStringLiteral("antropic -> Anthropic"), QStringLiteral("Kubernetes")}));
    }

    void learn_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QList<Row>>("learned");

        QTest::newRow("a clean correction")
                << "Ich nutze Kubernetis"
                << "Ich nutze Kubernetes" << QList<Row>{{"Kubernetis", "Kubernetes"}};
        // The pair counts as changed although only the case differs, so words are compared exactly
        // when looking for edits.
        QTest::newRow("a change of case only")
                << "Code auf github"
                << "Code auf GitHub" << QList<Row>{{"github", "GitHub"}};
        // Haus and Maus already differ in the first letter, which marks a different word rather
        // than a corrected spelling.
        QTest::newRow("the first three letters differ") << "Die Haus"
                                                        << "Die Maus" << QList<Row>{};
        QTest::newRow("fewer than four characters") << "Die Tür"
                                                    << "Die Tor" << QList<Row>{};
        // Three words become four, so the words no longer line up one to one, and even the clear
        // correction among them is not learned.
        QTest::newRow("a word inserted as well") << "Ich nutze Kubernetis"
                                                 << "Ich nutze jetzt Kubernetes" << QList<Row>{};
        // Hyphen, comma and full stop only separate words. The changed punctuation is no edit of
        // its own, and Cluster and läuft stay equal.
        QTest::newRow("punctuation separates words")
                << "Kubernetis-Cluster, läuft."
                << "Kubernetes-Cluster; läuft!" << QList<Row>{{"Kubernetis", "Kubernetes"}};
        // Pairs are checked against the entries that existed before the edit, not against each
        // other.
        QTest::newRow("one pair twice in one edit is added twice")
                << "Postgras und Postgras"
                << "Postgres und Postgres"
                << QList<Row>{{"Postgras", "Postgres"}, {"Postgras", "Postgres"}};
        QTest::newRow("five changes") << "Aaaa1 Bbbb1 Cccc1 Dddd1 Eeee1"
                                      << "Aaaa2 Bbbb2 Cccc2 Dddd2 Eeee2"
                                      << QList<Row>{{"Aaaa1", "Aaaa2"},
                                                    {"Bbbb1", "Bbbb2"},
                                                    {"Cccc1", "Cccc2"},
                                                    {"Dddd1", "Dddd2"},
                                                    {"Eeee1", "Eeee2"}};
        // Five changed words are still learned, but with six the whole edit is dropped rather than
        // cut down to the first five.
        QTest::newRow("six changes teach nothing")
                << "Aaaa1 Bbbb1 Cccc1 Dddd1 Eeee1 Ffff1"
                << "Aaaa2 Bbbb2 Cccc2 Dddd2 Eeee2 Ffff2" << QList<Row>{};
        QTest::newRow("no words") << "..."
                                  << "!!" << QList<Row>{};
        // The fixture of learn() already holds "grafanna", and known wrong words are recognised
        // regardless of case.
        QTest::newRow("a known wrong word in another case") << "Mit Grafanna"
                                                            << "Mit Grafana" << QList<Row>{};
    }

    void learn()
    {
        QFETCH(QString, original);
        QFETCH(QString, edited);
        QFETCH(QList<Row>, learned);
        Fixture fixture(QList<Row>{{"grafanna", "Grafana"}});
        // Makes the check at the end meaningful: a file found there can only come from learn().
        QFile::remove(dictionaryPath());
        QCOMPARE(fixture.store->learn(original, edited), learned.size());
        // Skips the entry that the fixture started with. What was learned must follow it in the
        // order of the text.
        QCOMPARE(rowsOf(fixture.store->entries()).mid(1), learned);
        QCOMPARE(QFile::exists(dictionaryPath()), !learned.isEmpty());
    }

    void learningTwiceAddsOnceAndNothingWhileSwitchedOff()
    {
        Fixture fixture;
        const QString original = QStringLiteral("Ich nutze Kubernetis");
        const QString edited = QStringLiteral("Ich nutze Kubernetes");
        QCOMPARE(fixture.store->learn(original, edited), 1);
        // The wrong word is in the list by now, so the same edit teaches nothing more.
        QCOMPARE(fixture.store->learn(original, edited), 0);
        QCOMPARE(fixture.store->entries().size(), 1);

        fixture.settingsStore.setValue(QStringLiteral("auto_learn_enabled"), false);
        QCOMPARE(fixture.store->learn(QStringLiteral("Code auf github"),
                                      QStringLiteral("Code auf GitHub")),
                 0);
        // Removing the key must behave like storing false, not fall back to learning.
        fixture.settingsStore.remove(QStringLiteral("auto_learn_enabled"));
        QCOMPARE(fixture.store->learn(QStringLiteral("Code auf github"),
                                      QStringLiteral("Code auf GitHub")),
                 0);
        QCOMPARE(fixture.store->entries().size(), 1);
    }

    void importCSV_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<Row>>("added");

        QTest::newRow("German header, semicolon")
                << QByteArray("falsch;richtig\nteh;the\n") << QList<Row>{{"teh", "the"}};
        // Only the first line can be a header, so the same words further down are imported as an
        // ordinary pair.
        QTest::newRow("English header, comma, CRLF; the header further down is a row")
                << QByteArray("Wrong,Correct\r\nteh,the\r\nWrong,Correct\r\n")
                << QList<Row>{{"teh", "the"}, {"Wrong", "Correct"}};
        QTest::newRow("mixed header languages")
                << QByteArray("FALSCH,Correct\nteh,the") << QList<Row>{{"teh", "the"}};
        QTest::newRow("a blank first line moves the header off line 0")
                << QByteArray(" \nfalsch;richtig\nteh;the")
                << QList<Row>{{"falsch", "richtig"}, {"teh", "the"}};
        // Completely empty lines are dropped before the lines are counted, so the header is still
        // the first one.
        QTest::newRow("empty lines do not count")
                << QByteArray("\n\r\n\nfalsch;richtig\nteh;the") << QList<Row>{{"teh", "the"}};
        // Quotes protect a comma or semicolon inside a field. Blanks around a value are trimmed
        // even within quotes, so " q " becomes "q".
        QTest::newRow("quoted separators stay in the field")
                << QByteArray("\"a,b\";c\n\"x;y\",z\n\" q \" ; r")
                << QList<Row>{{"a,b", "c"}, {"x;y", "z"}, {"q", "r"}};
        // Both separators work within one line. Of "a;b,c" only the first two fields are used,
        // while "allein" has no second field and "leer;" an empty one, so both are skipped.
        QTest::newRow("mixed separators, extra and missing fields")
                << QByteArray("a;b,c\nallein\nleer;\nd,e") << QList<Row>{{"a", "b"}, {"d", "e"}};
        QTest::newRow("bare carriage returns")
                << QByteArray("teh;the\rfoo;bar") << QList<Row>{{"teh", "the"}, {"foo", "bar"}};
        // These bytes are not valid UTF-8, so they must be read as Latin-1. The final e is written
        // as \x65 because a plain e after \xdf would be taken as another hex digit.
        QTest::newRow("Latin-1 umlauts") << QByteArray("Mueller;M\xfcller\ngruesse;Gr\xfc\xdf\x65")
                                         << QList<Row>{{"Mueller", "Müller"}, {"gruesse", "Grüße"}};
        // If the mark stayed in the text, the first field would not equal "falsch" and the header
        // would be imported as a row. The literal is split because the f of "falsch" would
        // otherwise extend the \xbf escape.
        QTest::newRow("a byte-order mark before the header")
                << QByteArray("\xef\xbb\xbf"
                              "falsch;richtig\nteh;the")
                << QList<Row>{{"teh", "the"}};
        // As in learning, rows are compared with the existing entries only, so two spellings of
        // one wrong word both get in.
        QTest::newRow("a wrong word twice in the file is added twice")
                << QByteArray("teh;the\nTEH;The") << QList<Row>{{"teh", "the"}, {"TEH", "The"}};
        // The import succeeds with a count of 0 here, because the file has rows and they are
        // merely skipped.
        QTest::newRow("known and incomplete rows only")
                << QByteArray("Vexlo;x\nleer;\n;leer") << QList<Row>{};
    }

    void importCSV()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<Row>, added);
        Fixture fixture(QList<Row>{{"vexlo", "Vexlo"}});
        const QString path = fixture.home.path() + QStringLiteral("/import.csv");
        QVERIFY(FileBytes::write(path, bytes));
        QFile::remove(dictionaryPath());
        const auto result = fixture.store->importCSV(path);
        // The conditional keeps error() from being called on a result that holds a value.
        QVERIFY2(result.isOk(), result.isOk() ? "" : qPrintable(result.error().userText()));
        QCOMPARE(result.value(), added.size());
        QCOMPARE(rowsOf(fixture.store->entries()).mid(1), added);
        // An import that adds nothing must not write the dictionary either.
        QCOMPARE(QFile::exists(dictionaryPath()), !added.isEmpty());
    }

    void importErrors()
    {
        Fixture fixture;
        // A header with nothing after it counts as a file without rows, which is an error, unlike
        // a file whose rows are all skipped.
        const QString headerOnly = fixture.home.path() + QStringLiteral("/header.csv");
        QVERIFY(FileBytes::write(headerOnly, "falsch;richtig\n\n"));
        const auto empty = fixture.store->importCSV(headerOnly);
        QVERIFY(!empty.isOk());
        QCOMPARE(empty.error().errorCase(), CSVImportError::Case::noRowsFound);
        QCOMPARE(empty.error().userText(),
                 QStringLiteral("Keine gültigen Zeilen in der CSV gefunden."));
        QCOMPARE(empty.error().developerText(), QStringLiteral("noRowsFound"));

        const auto unreadable =
                fixture.store->importCSV(fixture.home.path() + QStringLiteral("/fehlt.csv"));
        QVERIFY(!unreadable.isOk());
        QCOMPARE(unreadable.error().errorCase(), CSVImportError::Case::readFailed);
        QVERIFY(unreadable.error().userText().startsWith(
                QStringLiteral("CSV konnte nicht gelesen werden: ")));
        // The prefix is 33 characters long, so a size above 34 means that at least two characters
        // of detail follow it.
        QVERIFY(unreadable.error().userText().size() > 34);
        QVERIFY(unreadable.error().developerText().startsWith(QStringLiteral("readFailed(\"")));
        // Neither failure may touch the list or create the file.
        QVERIFY(fixture.store->entries().isEmpty());
        QVERIFY(!QFile::exists(dictionaryPath()));
    }

    void loading_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("missing") << QByteArray() << 15 << false;
        // A valid empty list is respected. It must not be filled with the 15 starting entries, or
        // a user who deleted everything would get them back.
        QTest::newRow("an empty array") << QByteArray("[]") << 0 << false;
        QTest::newRow("damaged") << QByteArray("[{\"id\":") << 15 << true;
        // One bad entry makes the whole file unreadable, so the store falls back to the starting
        // entries and the file is kept aside.
        QTest::newRow("a missing key") << QByteArray(
                "[{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"wrongWord\":\"a\"}]")
                                       << 15 << true;
    }

    void loading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        QFETCH(bool, keptAside);
        // Fixture is no use here, since it assigns entries right after construction and would hide
        // what was loaded.
        TempHome home;
        SettingsStore settingsStore(home.configHome() + QStringLiteral("/Vexlo/Vexlo.json"));
        DictationSettings settings(settingsStore);
        // The file has to be in place before the store is constructed, because the constructor
        // loads it.
        if (!bytes.isEmpty())
            QVERIFY(FileBytes::write(dictionaryPath(), bytes));

        DictionaryStore store(settings);
        QCOMPARE(store.entries().size(), entries);
        if (entries == 15) {
            QCOMPARE(rowsOf(store.entries()).constFirst(), Row("whisper", "Whisper"));
            QCOMPARE(rowsOf(store.entries()).constLast(), Row("anthropic", "Anthropic"));
        }
        // For the missing file both sides are empty. For a damaged one the original bytes must
        // still be there after loading.
        QCOMPARE(FileBytes::read(dictionaryPath()), bytes); // nothing written by the load

        // The first change saves the whole list, so the file then has 16 entries after a fallback
        // and 1 after the empty array.
        store.add(QStringLiteral("teh"), QStringLiteral("the"));
        QCOMPARE(QJsonDocument::fromJson(FileBytes::read(dictionaryPath())).array().size(),
                 entries + 1);
        // Saving replaces dictionary.json, so damaged content must survive under another name. The
        // pattern leaves the end of that name open.
        const QStringList kept =
                QDir(AppSupport::baseDirectory())
                        .entryList({QStringLiteral("dictionary.json.unreadable-*")});
        QCOMPARE(kept.size(), keptAside ? 1 : 0);
        if (keptAside)
            QCOMPARE(FileBytes::read(AppSupport::baseDirectory() + QLatin1Char('/') + kept.at(0)),
                     bytes);
    }

    void addDeleteAndTheFile()
    {
        Fixture fixture;
        QSignalSpy changed(fixture.store.get(), &DictionaryStore::entriesChanged);
        // Only the wrong word is trimmed; the correct word keeps its line break because white
        // space may be part of the replacement.
        fixture.store->add(QStringLiteral(" \tteh "), QStringLiteral("the\n"));
        // Adding by hand accepts a wrong word that is already listed, and an empty correct word.
        fixture.store->add(QStringLiteral("teh"), QString());
        QCOMPARE(rowsOf(fixture.store->entries()), (QList<Row>{{"teh", "the\n"}, {"teh", ""}}));
        QCOMPARE(changed.count(), 2);

        const QByteArray bytes = FileBytes::read(dictionaryPath());
        const QUuid first = fixture.store->entries().at(0).id;
        // Pins the file format: keys in alphabetical order, a blank on both sides of the colon,
        // two blanks per level, and the id in upper case without braces.
        QVERIFY(bytes.startsWith("[\n  {\n    \"correctWord\" : \"the\\n\",\n    \"id\" : \""
                                 + first.toString(QUuid::WithoutBraces).toUpper().toUtf8()
                                 + "\",\n    \"wrongWord\" : \"teh\"\n  },\n"));

        QFile::remove(dictionaryPath());
        // An unknown id removes nothing, yet the list is still saved: the file deleted just before
        // is back with both entries.
        fixture.store->deleteEntry(QUuid::createUuid());
        QCOMPARE(QJsonDocument::fromJson(FileBytes::read(dictionaryPath())).array().size(), 2);
        fixture.store->deleteEntry(first);
        QCOMPARE(rowsOf(fixture.store->entries()), (QList<Row>{{"teh", ""}}));

        // Assigning the list notifies only on a change and writes nothing.
        changed.clear();
        QFile::remove(dictionaryPath());
        fixture.store->setEntries(fixture.store->entries());
        QCOMPARE(changed.count(), 0);
        fixture.store->setEntries({});
        QCOMPARE(changed.count(), 1);
        QVERIFY(!QFile::exists(dictionaryPath()));
    }

    // A write that fails keeps the change in memory and says so, for every kind of change.
    void aFailedSaveIsReported()
    {
        Fixture fixture(QList<Row>{{"alt", "neu"}});
        const QString csv = fixture.home.path() + QStringLiteral("/pairs.csv");
        QFile file(csv);
        // The CSV is 23 bytes long, so it has to be written before the limit of 16 bytes applies.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Kuber Netis,Kubernetes\n");
        file.close();
        QSignalSpy failed(fixture.store.get(), &DictionaryStore::saveFailed);
        const QString prefix = QStringLiteral("Wörterbuch konnte nicht gespeichert werden: ");

        // A single entry's id is already longer than 16 bytes, so every save of a non-empty list
        // fails from here to the end of the test.
        FileSizeLimit limit(16);
        QVERIFY(limit.isActive());
        fixture.store->add(QStringLiteral("teh"), QStringLiteral("the"));
        QCOMPARE(failed.count(), 1);
        QVERIFY2(failed.at(0).at(0).toString().startsWith(prefix),
                 qPrintable(failed.at(0).at(0).toString()));

        const auto imported = fixture.store->importCSV(csv);
        QVERIFY(!imported);
        QCOMPARE(imported.error().errorCase(), CSVImportError::Case::saveFailed);
        QVERIFY(imported.error().userText().startsWith(prefix));
        QCOMPARE(failed.count(), 1); // the import reports it itself
        // The import returned an error, yet its pair stays in the list, just as the added one
        // does.
        QCOMPARE(rowsOf(fixture.store->entries()),
                 (QList<Row>{{"alt", "neu"}, {"teh", "the"}, {"Kuber Netis", "Kubernetes"}}));

        // Two entries remain after this, so the list is still too long to be saved and the signal
        // comes a second time.
        fixture.store->deleteEntry(fixture.store->entries().at(0).id);
        QCOMPARE(failed.count(), 2);
        // The failed saves must not leave a truncated dictionary.json behind, which the next load
        // would find damaged.
        QVERIFY(!QFile::exists(dictionaryPath()));
    }
};

QTEST_GUILESS_MAIN(TestDictionaryStore)
#include "TestDictionaryStore.moc"
