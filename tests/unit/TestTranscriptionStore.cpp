/*
 * Runs the transcription store against a real history.json and compares bytes, so the tests pin
 * the file format as well as the list in memory. The usual path is to build a store, add or delete
 * entries, wait in drainWrites until the writes are done, then read the file; reading before the
 * drain could see an older state. A restart is played by destroying one store and loading another
 * from the same folder. The tests share that folder and the recovery file, so both are removed
 * after each test.
 */
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "storage/TranscriptionStore.h"
#include "support/AppSupport.h"
#include "support/JSONFile.h"
#include "support/PrivateTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

// Serves as the clock of the stores and as the default timestamp of made entries. Entries from
// makeEntry therefore tie on time, and a test on their order can only pass if the store keeps the
// order of adding.
const QDateTime fixedNow(QDate(2024, 5, 6), QTime(12, 0), QTimeZone::utc());

QString historyPath()
{
    return AppSupport::fileURL(QStringLiteral("history.json"));
}

// The recovery file is located through another helper than history.json, which is why the clean-up
// has to remove it in a step of its own.
QString recoveryPath()
{
    return PrivateTemporaryFolder().filePath(QStringLiteral("history-recovery.json"));
}

void removeHistoryFolder()
{
    // Takes history.json and any copies set aside next to it. Neither removal is checked, because
    // a test may have written no file at all.
    QDir(AppSupport::baseDirectory()).removeRecursively();
    QFile::remove(recoveryPath());
}

// The missing list makes the store read what is on disk; a given list would be used instead of the
// file. Calling this again after a reset stands for the next program start.
std::unique_ptr<TranscriptionStore> loadStore()
{
    return std::make_unique<TranscriptionStore>(std::nullopt, [] { return fixedNow; });
}

// The number shows up in both text and duration, so makeEntry(7) holds "Eintrag 7" and 7 ms. The
// id is random on each call, so a test that needs it later must keep the entry.
TranscriptionEntry makeEntry(int number, QDateTime timestamp = fixedNow)
{
    TranscriptionEntry entry;
    entry.id = QUuid::createUuid();
    entry.text = QStringLiteral("Eintrag %1").arg(number);
    entry.timestamp = timestamp;
    entry.language = QStringLiteral("de");
    entry.wordCount = 2;
    entry.durationMs = number;
    return entry;
}

// What the file holds, in the writer's own form; equal texts mean equal lists.
QByteArray encoded(const QList<TranscriptionEntry> &entries)
{
    JSONValue array = JSONValue::array();
    for (const TranscriptionEntry &entry : entries)
        array.append(entry.toJSON());
    return JSONFile::encode(array, JSONFile::Formatting::Compact).value();
}

// Gives bare file names, not paths; a caller that reads such a file has to put the base directory
// in front.
QStringList asideFiles()
{
    return QDir(AppSupport::baseDirectory())
            .entryList({QStringLiteral("history.json.unreadable-*")}, QDir::Files);
}

// A complete record in the writer's key order, without the optional rawText and appName. Tests
// wrap it in brackets to get a valid list, or use it bare as an example of a file that is no list.
const QByteArray validRecord =
        R"({"id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":"Hallo","timestamp":"2024-05-06T10:00:00Z","language":"de","wordCount":1,"durationMs":500})";

} // namespace

class TestTranscriptionStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // leftovers cannot reach the next test.
    void cleanup() { removeHistoryFolder(); }

    void writesTheExpectedBytes()
    {
        TranscriptionEntry full;
        full.id = QUuid::fromString(QStringLiteral("6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
        full.text = QStringLiteral("Hallo Welt, schön.");
        full.rawText = QStringLiteral("hallo welt schön");
        // The 987 ms must be cut off, not rounded: the file is expected to say 01:30:15Z, where
        // rounding would give 01:30:16Z.
        full.timestamp = QDateTime(QDate(2024, 3, 31), QTime(1, 30, 15, 987), QTimeZone::utc());
        full.appName = QStringLiteral("Firefox");
        full.language = QStringLiteral("de");
        full.wordCount = 3;
        full.durationMs = 1500;

        TranscriptionEntry bare;
        bare.id = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-00000000abcd"));
        // Covers escaping: quotes and the line break are escaped in the file, the slash is not.
        bare.text = QStringLiteral("a/b \"quoted\"\nline");
        // Summer time began in Berlin that night, so 03:30:15 is two hours ahead of UTC and must
        // be written as 01:30:15Z, the same second as the other entry.
        bare.timestamp =
                QDateTime(QDate(2024, 3, 31), QTime(3, 30, 15, 2), QTimeZone("Europe/Berlin"));
        bare.language = QStringLiteral("en");
        bare.wordCount = 2;
        bare.durationMs = 900;

        auto store = loadStore();
        store->add(full);
        store->add(bare);
        QVERIFY(store->drainWrites(10s));
        // The newest entry comes first, so the one added last leads the list. Ids are written in
        // upper case, the key order is fixed, and an absent rawText or appName leaves out its key
        // instead of writing null.
        const QByteArray expected =
                "[{\"id\":\"0A1B2C3D-0000-4000-8000-00000000ABCD\",\"text\":\"a/b "
                "\\\"quoted\\\"\\nline\","
                R"("timestamp":"2024-03-31T01:30:15Z","language":"en","wordCount":2,"durationMs":900},)"
                R"({"id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":"Hallo Welt, schön.",)"
                R"("rawText":"hallo welt schön","timestamp":"2024-03-31T01:30:15Z","appName":"Firefox",)"
                R"("language":"de","wordCount":3,"durationMs":1500}])";
        QCOMPARE(FileBytes::read(historyPath()), expected);

        // Read back: same order (two entries of the same second), whole seconds, absent stays absent.
        store.reset();
        // The first store is gone by now, so everything checked from here on must have come from
        // the file.
        const auto reloaded = loadStore();
        QCOMPARE(reloaded->entries().size(), 2);
        const TranscriptionEntry &first = reloaded->entries().at(0);
        const TranscriptionEntry &second = reloaded->entries().at(1);
        QCOMPARE(first.id, bare.id);
        QVERIFY(!first.rawText);
        QVERIFY(!first.appName);
        QCOMPARE(first.text, bare.text);
        QCOMPARE(second.id, full.id);
        QCOMPARE(second.rawText, full.rawText);
        QCOMPARE(second.appName, full.appName);
        // The original 987 ms are lost for good; comparing with full.timestamp would fail.
        QCOMPARE(second.timestamp,
                 QDateTime(QDate(2024, 3, 31), QTime(1, 30, 15), QTimeZone::utc()));
        QCOMPARE(first.timestamp, second.timestamp);
    }

    void nullReadsAsAbsent()
    {
        // The input differs from the writer's form in several ways at once: keys in another order,
        // a lower-case id, nulls for optional fields and an unknown key. None of these may make
        // the file count as unreadable.
        QVERIFY(FileBytes::write(
                historyPath(),
                R"([{"durationMs":7,"wordCount":1,"language":"de","appName":null,"timestamp":"2024-05-06T10:00:00Z",)"
                R"("rawText":null,"text":"x","id":"6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","extra":[1]}])"));
        auto store = loadStore();
        QCOMPARE(store->entries().size(), 1);
        QVERIFY(!store->entries().at(0).rawText);
        QVERIFY(!store->entries().at(0).appName);
        // No entry has this id, so the list stays as it is, yet the call still causes a write.
        // That shows how the loaded entry looks once it is written back.
        store->deleteEntry(QUuid::createUuid());
        QVERIFY(store->drainWrites(10s));
        // The rewrite brings the record into the normal form: upper-case id, fixed key order, no
        // null fields, and the unknown key dropped.
        const QByteArray expected =
                R"([{"id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":"x",)"
                R"("timestamp":"2024-05-06T10:00:00Z","language":"de","wordCount":1,"durationMs":7}])";
        QCOMPARE(FileBytes::read(historyPath()), expected);
        QVERIFY(asideFiles().isEmpty());
    }

    void anUnreadableFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // One bad record spoils the whole list: the first record is valid, but the test still
        // expects no entries at all.
        QTest::newRow("record without wordCount") << QByteArray(
                "[" + validRecord
                + R"(,{"id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4E","text":"x","timestamp":"2024-05-06T10:00:00Z","language":"de","durationMs":1}])");
        QTest::newRow("wordCount as a string") << QByteArray(
                R"([{"id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":"x","timestamp":"2024-05-06T10:00:00Z","language":"de","wordCount":"1","durationMs":1}])");
        QTest::newRow("record without language") << QByteArray(
                R"([{"id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":"x","timestamp":"2024-05-06T10:00:00Z","wordCount":1,"durationMs":1}])");
        // The reader accepts whole seconds only, which is also all the writer produces.
        QTest::newRow("timestamp with a fraction") << QByteArray(
                R"([{"id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":"x","timestamp":"2024-05-06T10:00:00.250Z","language":"de","wordCount":1,"durationMs":1}])");
        QTest::newRow("invalid id") << QByteArray(
                R"([{"id":"not-a-uuid","text":"x","timestamp":"2024-05-06T10:00:00Z","language":"de","wordCount":1,"durationMs":1}])");
        // Forty characters end inside the id: seven for the opening up to its quote, then 33 of
        // the 36 id characters.
        QTest::newRow("cut short") << QByteArray("[" + validRecord.left(40));
        QTest::newRow("an object, not a list") << validRecord;
        // The length is given because the data holds a zero byte; without it the array would end
        // there.
        QTest::newRow("not UTF-8 JSON at all") << QByteArray("\xff\xfe\x00garbage", 10);
    }

    void anUnreadableFileIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(FileBytes::write(historyPath(), bytes));
        // Must exist before the store, or a line logged while loading would be missed.
        LogCapture log;
        auto store = loadStore();
        QVERIFY(store->entries().isEmpty());
        QCOMPARE(FileBytes::read(historyPath()), bytes); // loading alone touches nothing
        QVERIFY(asideFiles().isEmpty());

        const TranscriptionEntry entry = makeEntry(1);
        // The first write is the moment the old file is moved out of the way: its bytes survive
        // under a new name and history.json starts again with just this entry.
        store->add(entry);
        QVERIFY(store->drainWrites(10s));
        const QStringList aside = asideFiles();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(FileBytes::read(AppSupport::baseDirectory() + QLatin1Char('/') + aside.at(0)),
                 bytes);
        QCOMPARE(FileBytes::read(historyPath()), encoded({entry}));
        QCOMPARE(log.linesStartingWith(QStringLiteral("[Vexlo] history.json could not be read"))
                         .size(),
                 1);

        // A second change must not set anything aside again, since history.json is readable by
        // now. The log still holds one line in total.
        store->add(makeEntry(2));
        QVERIFY(store->drainWrites(10s));
        QCOMPARE(asideFiles().size(), 1);
        QCOMPARE(log.lines().size(), 1);
    }

    void theFileFollowsInterleavedAddsAndDeletes()
    {
        auto store = loadStore();
        int added = 0;
        for (int step = 0; step < 1000; ++step) {
            const auto &entries = store->entries();
            // Of the 1000 steps, 333 delete a listed entry, 67 use an unknown id and 600 add,
            // which leaves 267 entries. The factor 7 spreads the deletions over the list instead
            // of always hitting the same end.
            if (step % 3 == 2 && !entries.isEmpty())
                store->deleteEntry(entries.at((step * 7) % entries.size()).id);
            else if (step % 10 == 9)
                store->deleteEntry(QUuid::createUuid()); // not in the list
            else
                store->add(makeEntry(++added));
        }
        // Writes are only awaited here, after all the changes, so the file has to match the final
        // list however many writes happened in between.
        QVERIFY(store->drainWrites(30s));
        QVERIFY(store->entries().size() > 200);
        QCOMPARE(FileBytes::read(historyPath()), encoded(store->entries()));
        // Nothing else may stay in the folder, such as a temporary file or a copy set aside.
        QCOMPARE(QDir(AppSupport::baseDirectory()).entryList(QDir::Files),
                 QStringList{QStringLiteral("history.json")});
    }

    // A full disk: the file stays as it was, one line per kind of failure, the next change tries
    // again; what a quit cannot write comes back at the next start.
    void aFullDiskLosesNothing()
    {
        auto store = loadStore();
        for (int number = 1; number <= 20; ++number)
            store->add(makeEntry(number));
        QVERIFY(store->drainWrites(5s));
        const QByteArray twenty = FileBytes::read(historyPath());
        // Created after the good save, so it holds only lines from the failure onwards, including
        // those of the later reload.
        LogCapture log;
        {
            // An entry like number 21 takes about 146 bytes in compact form, so 22 of them need
            // over 3000, but the two unsaved ones only about 300. The limit ends with this block.
            FileSizeLimit full(1024); // the whole list no longer fits, a few entries do
            QVERIFY(full.isActive());
            store->add(makeEntry(21));
            QVERIFY(!store->drainWrites(5s));
            store->add(makeEntry(22));
            QVERIFY(!store->drainWrites(5s));
            QCOMPARE(FileBytes::read(historyPath()), twenty);
            const QStringList failures = log.linesStartingWith(
                    QStringLiteral("[Vexlo] history not saved, the next change tries again: "));
            // Two writes failed for the same reason, but only the first is logged.
            QCOMPARE(failures.size(), 1);
            QVERIFY2(failures[0].contains(QStringLiteral("cannot write ") + historyPath()),
                     qPrintable(failures[0]));
            // Called while the limit still holds: the full list cannot be written, but entries 21
            // and 22 fit into the recovery file.
            QCOMPARE(store->keepUnsavedForNextStart(),
                     TranscriptionStore::QuitOutcome::keptForNextStart);
        }
        const QStringList kept =
                log.linesStartingWith(QStringLiteral("[Vexlo] history not saved at quit ("));
        QCOMPARE(kept.size(), 1);
        QVERIFY2(
                kept[0].endsWith(QStringLiteral("); kept for the next start in %1: 2 of 22 entries")
                                         .arg(recoveryPath())),
                qPrintable(kept[0]));
        // A copy, because the store it comes from is destroyed on the next line.
        const QList<TranscriptionEntry> atQuit = store->entries();
        store.reset();

        // Joins the 20 entries in history.json with the two from the recovery file, in the order
        // they had at quit.
        store = loadStore();
        QCOMPARE(encoded(store->entries()), encoded(atQuit));
        QVERIFY(log.contains(QStringLiteral(
                "[Vexlo] history: added back what the last quit could not save (2 of 2 kept)")));
        // The test changes nothing after loading; the joined list is written by the store itself.
        // Once that is done the recovery file must be gone, or its entries would be offered again
        // at the next start.
        QVERIFY(store->drainWrites(5s));
        QCOMPARE(FileBytes::read(historyPath()), encoded(atQuit));
        QVERIFY(!QFile::exists(recoveryPath()));
        QCOMPARE(store->keepUnsavedForNextStart(), TranscriptionStore::QuitOutcome::saved);
    }

    void keepsTheNewestTenThousand()
    {
        QList<TranscriptionEntry> initial;
        // Prepending puts the highest number first, the newest-first order the store keeps. The
        // list is exactly full, so a single add goes over the limit.
        for (int number = 1; number <= TranscriptionStore::maximumEntries; ++number)
            initial.prepend(makeEntry(number));
        TranscriptionStore store(initial, [] { return fixedNow; });
        const TranscriptionEntry newest = makeEntry(10001);
        store.add(newest);
        QCOMPARE(store.entries().size(), 10000);
        QCOMPARE(store.entries().first().id, newest.id);
        // Index 9999 held number 1, which was pushed out; index 9998 holds number 2, now the
        // oldest.
        QCOMPARE(store.entries().last().id, initial.at(initial.size() - 2).id); // number 2
        QVERIFY(store.drainWrites(30s));
        QCOMPARE(JSONFile::read(historyPath()).value().toArray().size(), 10000);
    }

    void tenThousandAndOneAddsKeepTenThousand()
    {
        // Reaches the limit by single adds instead of a given list. The ids are collected oldest
        // first, so ids.at(0) is the one dropped and ids.at(1) ends up last in the store.
        auto store = loadStore();
        QList<QUuid> ids;
        for (int number = 1; number <= 10001; ++number) {
            const TranscriptionEntry entry = makeEntry(number);
            ids.append(entry.id);
            store->add(entry);
        }
        QCOMPARE(store->entries().size(), 10000);
        QCOMPARE(store->entries().first().id, ids.last());
        QCOMPARE(store->entries().last().id, ids.at(1));
        QVERIFY(store->drainWrites(30s));
        QCOMPARE(FileBytes::read(historyPath()), encoded(store->entries()));
    }

    void deletingAnUnknownIdStillRewritesTheFile()
    {
        auto store = loadStore();
        store->add(makeEntry(1));
        QVERIFY(store->drainWrites(10s));
        // With the file gone, its return can only come from the write that the delete below
        // causes.
        QFile::remove(historyPath());
        int notified = 0;
        // Connected after the add, so only the delete could raise the count. It must stay at zero
        // because the list did not change.
        connect(store.get(), &TranscriptionStore::entriesChanged, this, [&notified] { ++notified; });
        store->deleteEntry(QUuid::createUuid());
        QVERIFY(store->drainWrites(10s));
        QCOMPARE(FileBytes::read(historyPath()), encoded(store->entries()));
        QCOMPARE(store->entries().size(), 1);
        QCOMPARE(notified, 0);
    }

    void givenEntriesAreUsedInsteadOfTheFile()
    {
        QVERIFY(FileBytes::write(historyPath(), "[" + validRecord + "]"));
        const TranscriptionEntry entry = makeEntry(1);
        // The file on disk holds a different valid entry. Seeing one entry with the given id shows
        // that the file was neither read nor merged, and its bytes are still the same after
        // construction.
        TranscriptionStore store(QList<TranscriptionEntry>{entry}, [] { return fixedNow; });
        QCOMPARE(store.entries().size(), 1);
        QCOMPARE(store.entries().at(0).id, entry.id);
        QCOMPARE(FileBytes::read(historyPath()), "[" + validRecord + "]");
    }
};

// Needs no display, as only a core application is created. The moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTranscriptionStore)
#include "TestTranscriptionStore.moc"
