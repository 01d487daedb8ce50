/*
 * Drives the scratchpad store against real files in a temporary home. Tests plant a pads file or
 * an old settings text where they need one, open a store through Fixture, change pads, and then
 * compare the pads in memory with the JSON on disk, the captured log, the signals or the edits
 * handed to the learning hook. Opening a second store on the same Fixture shows what a restart
 * would read. Whatever the store is to find at startup must be planted before open(), because
 * loading happens there.
 */
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "storage/ScratchpadStore.h"
#include "support/AppSupport.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

using Edit = QPair<QString, QString>;

// Settings key of the single text that becomes the first pad's content when there is no list of
// pads to load.
const QString legacyKey = QStringLiteral("scratchpad_text");

// Asks AppSupport on each call instead of keeping a constant, so call it after the test's Fixture
// exists.
QString padsPath()
{
    return AppSupport::fileURL(QStringLiteral("scratchpads.json"));
}

// A fresh home with its own settings file, and the store built in it.
struct Fixture
{
    // Declared first because settings takes its path from it, and members are initialized in this
    // order.
    TempHome home;
    SettingsStore settings{home.configHome() + QStringLiteral("/Vexlo/Vexlo.json")};
    // Pairs of the text before and after an edit, in the order the hook received them.
    QList<Edit> learned;

    // Each call builds another store on the same settings and home, so a second call acts as a
    // restart. The hook captures this Fixture and is set after loading; the Fixture must therefore
    // outlive the store, and nothing done while loading can reach learned.
    std::unique_ptr<ScratchpadStore> open()
    {
        auto store = std::make_unique<ScratchpadStore>(settings);
        store->setAutoLearnHook([this](const QString &before, const QString &after) {
            learned.append({before, after});
        });
        return store;
    }
};

// Gives the sole pad, or a blank one if the count is not one, so that a wrong number of pads fails
// the comparison that follows instead of reading out of range. The reference leads into the
// store's own list: copy the pad when its state before a change is needed.
const ScratchpadPad &only(const ScratchpadStore &store)
{
    static ScratchpadPad none;
    return store.pads().size() == 1 ? store.pads().constFirst() : none;
}

// Returns a copy, or a default pad for an unknown id.
ScratchpadPad padWithID(const ScratchpadStore &store, const QUuid &id)
{
    for (const ScratchpadPad &pad : store.pads()) {
        if (pad.id == id)
            return pad;
    }
    return {};
}

} // namespace

// Holds no fields; each test builds its own Fixture, so the tests do not depend on their order.
class TestScratchpadStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStart_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QVariant>("legacy"); // invalid: no key
        QTest::newRow("nothing at all") << QByteArray() << QVariant();
        QTest::newRow("legacy text") << QByteArray() << QVariant(QStringLiteral("Einkauf:\nMilch"));
        // A QVariant holding an empty string is still valid, so this row stores the key with an
        // empty text, unlike the first row, which stores no key.
        QTest::newRow("empty legacy text") << QByteArray() << QVariant(QString());
        // A readable list without pads is treated like a missing file, and the old text is still
        // taken over.
        QTest::newRow("empty array, legacy text")
                << QByteArray("[]") << QVariant(QStringLiteral("Alte Notiz"));
    }

    void firstStart()
    {
        QFETCH(QByteArray, file);
        QFETCH(QVariant, legacy);
        Fixture fixture;
        if (!file.isEmpty())
            QVERIFY(FileBytes::write(padsPath(), file));
        if (legacy.isValid())
            fixture.settings.setValue(legacyKey, legacy);

        // Capturing starts after the preparation, so the lines checked below come from opening the
        // store.
        LogCapture log;
        const auto store = fixture.open();
        const ScratchpadPad pad = only(*store);
        QCOMPARE(pad.title, QStringLiteral("Notiz 1"));
        // An invalid QVariant converts to an empty string, so one comparison serves the rows with
        // and without an old text.
        QCOMPARE(pad.content, legacy.toString());
        QCOMPARE(pad.createdAt, pad.updatedAt);
        QVERIFY(pad.versions.isEmpty());
        QVERIFY(store->activePadID().isNull());
        // A text that was taken over is removed from the settings. An empty one stays: the
        // expected value is true for "empty legacy text" alone.
        QCOMPARE(fixture.settings.hasStoredValue(legacyKey),
                 legacy.isValid() && legacy.toString().isEmpty());
        QVERIFY(log.lines().isEmpty());

        // The first pad reaches the disk while the store opens, without any edit.
        const QJsonArray written = QJsonDocument::fromJson(FileBytes::read(padsPath())).array();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.at(0).toObject().value("content").toString(), legacy.toString());
    }

    void anExistingListIsUsedAsItIsAndTheLegacyKeyLeftAlone()
    {
        Fixture fixture;
        fixture.settings.setValue(legacyKey, QStringLiteral("alt"));
        // Copied out of the inner scope, whose end destroys the first store. The second store can
        // then get its pads from the file alone.
        QList<ScratchpadPad> pads;
        {
            const auto store = fixture.open();
            store->createPad(QStringLiteral("Ideen"));
            pads = store->pads();
        }
        // The first start consumed "alt" and removed the key. Setting it again shows that a start
        // with saved pads neither reads nor removes it.
        fixture.settings.setValue(legacyKey, QStringLiteral("noch alt"));
        const auto reopened = fixture.open();
        QCOMPARE(reopened->pads().size(), 2);
        // New pads go to the front, so "Ideen" comes before the pad made from the old text.
        QCOMPARE(reopened->pads().at(0).title, QStringLiteral("Ideen"));
        QCOMPARE(reopened->pads().at(1).content, QStringLiteral("alt"));
        QCOMPARE(reopened->pads().at(0).id, pads.at(0).id);
        QCOMPARE(fixture.settings.string(legacyKey), QStringLiteral("noch alt"));
    }

    void theFileListsSortedKeysAndWholeSecondDates()
    {
        Fixture fixture;
        const auto store = fixture.open();
        const QUuid id = only(*store).id;
        // "eins" replaces an empty text and saves no version; "zwei" then saves "eins", which
        // gives the file exactly one version to look at.
        store->updateContent(id, QStringLiteral("eins"));
        store->updateContent(id, QStringLiteral("zwei"));
        const QByteArray bytes = FileBytes::read(padsPath());
        // Listed in the order they must appear: the pad's keys alphabetically, then those of the
        // version nested under "versions". The space on both sides of the colon is part of the
        // expected format.
        const QStringList keys = {
                "\"content\" : \"zwei\"",  "\"createdAt\" : \"", "\"id\" : \"",
                "\"title\" : \"Notiz 1\"", "\"updatedAt\" : \"", "\"versions\" : [",
                "\"content\" : \"eins\"",  "\"id\" : \"",        "\"savedAt\" : \""};
        // Each search starts one place after the previous hit. A key that is absent or comes too
        // early gives -1 or skips ahead, and the second "id" can match only behind the first one.
        qsizetype at = -1;
        for (const QString &key : keys) {
            const qsizetype found = bytes.indexOf(key.toUtf8(), at + 1);
            QVERIFY2(found > at, qPrintable(key));
            at = found;
        }
        const QJsonObject pad = QJsonDocument::fromJson(bytes).array().at(0).toObject();
        // The text search would miss an additional key; the count does not.
        QCOMPARE(pad.keys().size(), 6);
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")
                        .match(pad.value("updatedAt").toString())
                        .hasMatch());
        // Ids are written in upper case and without braces, whereas QUuid gives lower case by
        // default.
        QCOMPARE(pad.value("id").toString(), id.toString(QUuid::WithoutBraces).toUpper());

        // Fractions of a second do not survive a write and a read.
        const auto reopened = fixture.open();
        const ScratchpadPad read = only(*reopened);
        QCOMPARE(read.updatedAt.time().msec(), 0);
        // Compared in whole seconds because the pad in the first store may still carry
        // milliseconds.
        QCOMPARE(read.updatedAt.toSecsSinceEpoch(), only(*store).updatedAt.toSecsSinceEpoch());
        QCOMPARE(read.versions.size(), 1);
        QCOMPARE(read.versions.at(0).content, QStringLiteral("eins"));
    }

    void anUnreadableFileIsKeptAsideBeforeTheFreshPadIsWritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("invalid JSON")
                << QByteArray("[{\"title\":") << QStringLiteral("invalid JSON in");
        // Several keys are absent here; the reason in the log has to name "content".
        QTest::newRow("a missing key")
                << QByteArray("[{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"title\":\"x\"}]")
                << QStringLiteral("\"content\": missing");
        // Complete and valid JSON apart from the ".5" in createdAt, so the strict date format
        // alone makes the load fail.
        QTest::newRow("a date with fractions")
                << QByteArray("[{\"content\":\"\",\"createdAt\":\"2024-01-01T10:00:00.5Z\","
                              "\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"title\":\"x\","
                              "\"updatedAt\":\"2024-01-01T10:00:00Z\",\"versions\":[]}]")
                << QStringLiteral("\"createdAt\":");
    }

    void anUnreadableFileIsKeptAsideBeforeTheFreshPadIsWritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        Fixture fixture;
        QVERIFY(FileBytes::write(padsPath(), bytes));
        // An unreadable list does not block the old text: the fresh pad takes it as its content.
        fixture.settings.setValue(legacyKey, QStringLiteral("Text"));

        LogCapture log;
        const auto store = fixture.open();
        QCOMPARE(only(*store).content, QStringLiteral("Text"));
        const QStringList failed =
                log.linesStartingWith(QStringLiteral("[Vexlo.scratchpad] load failed: "));
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.at(0).contains(reason), qPrintable(failed.at(0)));

        // The end of the file name varies, hence the pattern. Exactly one match means that a
        // single copy was set aside.
        const QStringList kept =
                QDir(AppSupport::baseDirectory())
                        .entryList({QStringLiteral("scratchpads.json.unreadable-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        // The copy must equal the planted bytes, so that nothing the user had in the file is lost
        // when a new list takes its place.
        QCOMPARE(FileBytes::read(AppSupport::baseDirectory() + QLatin1Char('/') + kept.at(0)),
                 bytes);
        QCOMPARE(QJsonDocument::fromJson(FileBytes::read(padsPath())).array().size(), 1);
    }

    void createPadTitles()
    {
        Fixture fixture;
        const auto store = fixture.open();
        store->setActivePadID(only(*store).id);
        const QUuid active = store->activePadID();
        // Blanks and tabs around a title are trimmed.
        QCOMPARE(store->createPad(QStringLiteral(" \tIdeen  ")).title, QStringLiteral("Ideen"));
        const ScratchpadPad third = store->createPad();
        // The number is the new count of pads, not the count of titles starting with "Notiz": with
        // "Notiz 1" and "Ideen" present, the third pad becomes "Notiz 3".
        QCOMPARE(third.title, QStringLiteral("Notiz 3"));
        // A title that is blank after trimming counts as none given.
        QCOMPARE(store->createPad(QStringLiteral("   ")).title, QStringLiteral("Notiz 4"));
        // The order is now Notiz 4, Notiz 3, Ideen, Notiz 1.
        QCOMPARE(store->pads().at(1), third);
        QCOMPARE(store->pads().constLast().title, QStringLiteral("Notiz 1"));
        // Creating a pad in the store does not select it.
        QCOMPARE(store->activePadID(), active);
        QCOMPARE(QJsonDocument::fromJson(FileBytes::read(padsPath())).array().size(), 4);
    }

    void anUnchangedTextWritesNothing()
    {
        Fixture fixture;
        const auto store = fixture.open();
        const QUuid id = only(*store).id;
        store->updateContent(id, QStringLiteral("Text"));
        // With the file gone, any write would bring it back, so its absence at the end proves that
        // none took place.
        QFile::remove(padsPath());
        QSignalSpy changed(store.get(), &ScratchpadStore::padsChanged);
        store->updateContent(id, QStringLiteral("Text"));
        // An unknown id is ignored in the same way, without a signal or a write.
        store->updateContent(QUuid::createUuid(), QStringLiteral("anders"));
        QVERIFY(!QFile::exists(padsPath()));
        QVERIFY(only(*store).versions.isEmpty());
        QCOMPARE(changed.count(), 0);
    }

    void tenVersionsAreKeptNewestFirst()
    {
        Fixture fixture;
        const auto store = fixture.open();
        const QUuid id = only(*store).id;
        store->updateContent(id, QStringLiteral("Text 0")); // into the empty pad: no version
        QVERIFY(only(*store).versions.isEmpty());
        // Entry n is the time at which "Text n" was written; the loop keeps the list in step with
        // the numbers.
        QList<QDateTime> writtenAt = {only(*store).updatedAt};
        for (int change = 1; change <= 11; ++change) {
            // Sets the timestamps apart, so that a version carrying its neighbour's date would be
            // noticed.
            QTest::qWait(2);
            store->updateContent(id, QStringLiteral("Text ") + QString::number(change));
            writtenAt.append(only(*store).updatedAt);
        }
        const QList<ScratchpadVersion> versions = only(*store).versions;
        // Eleven changes push out the texts 0 to 10, which is eleven versions. The limit of ten
        // drops "Text 0", leaving "Text 10" at index 0 and "Text 1" at index 9.
        QCOMPARE(versions.size(), 10);
        for (int index = 0; index < 10; ++index) {
            QCOMPARE(versions.at(index).content,
                     QStringLiteral("Text ") + QString::number(10 - index));
            // A version is dated with the time its text was written, not the time it was replaced.
            QCOMPARE(versions.at(index).savedAt, writtenAt.at(10 - index));
        }
        QCOMPARE(fixture.learned.size(), 11); // changing the last character is no append
    }

    void appending_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("versions");
        QTest::newRow("after a line feed") << "Liste"
                                           << "Liste\nHallo" << 1;
        // The separator is added only where the text does not already end in a line feed.
        QTest::newRow("no second line feed") << "Liste\n"
                                             << "Liste\nHallo" << 1;
        // An empty pad gets neither a separator nor a version.
        QTest::newRow("into an empty pad") << ""
                                           << "Hallo" << 0;
        // A lone carriage return does not count as a line end; the added line feed completes it to
        // "\r\n".
        QTest::newRow("after a carriage return") << "Liste\r"
                                                 << "Liste\r\nHallo" << 1;
    }

    void appending()
    {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        QFETCH(int, versions);
        Fixture fixture;
        const auto store = fixture.open();
        const QUuid id = only(*store).id;
        // Fills an empty pad, which saves no version, so the expected count comes from the append
        // alone.
        store->updateContent(id, content);
        store->setActivePadID(id);
        QVERIFY(store->appendToActivePad(QStringLiteral("Hallo")));
        QCOMPARE(only(*store).content, expected);
        QCOMPARE(only(*store).versions.size(), versions);
        // Appended text is no correction by the user, so the hook stays silent.
        QVERIFY(fixture.learned.isEmpty());
        // The temporary store lives until the end of the comparison, so the reference from only()
        // is still valid here.
        QCOMPARE(only(*fixture.open()).content, expected);
    }

    void appendingWithoutAnActivePadChangesNothing()
    {
        Fixture fixture;
        const auto store = fixture.open();
        QVERIFY(!store->appendToActivePad(QStringLiteral("Hallo")));
        // An id that matches no pad has the same result as no active pad: false, and no text is
        // changed.
        store->setActivePadID(QUuid::createUuid());
        QVERIFY(!store->appendToActivePad(QStringLiteral("Hallo")));
        QCOMPARE(only(*store).content, QString());
    }

    void editsOtherThanAppendingCallTheHook_data()
    {
        QTest::addColumn<QString>("edited");
        QTest::addColumn<bool>("learns");
        QTest::newRow("a word in the middle") << "Ich nutze Kubernetes heute" << true;
        // The new text starts with the whole old one, so this is an append and nothing is learned.
        QTest::newRow("typing at the end") << "Ich nutze Kubernetis heute." << false;
        // The test for appending has a direction: here the old text starts with the new one, which
        // counts as an edit.
        QTest::newRow("deleting the last character") << "Ich nutze Kubernetis heut" << true;
        QTest::newRow("clearing the pad") << "" << true;
    }

    void editsOtherThanAppendingCallTheHook()
    {
        QFETCH(QString, edited);
        QFETCH(bool, learns);
        Fixture fixture;
        const auto store = fixture.open();
        const QUuid id = only(*store).id;
        const QString original = QStringLiteral("Ich nutze Kubernetis heute");
        store->updateContent(id, original);
        QVERIFY(fixture.learned.isEmpty()); // the first text of an empty pad
        QString seenDuringHook;
        // Replaces the hook from open() with one that also looks into the store, to see which text
        // the pad holds at the time of the call.
        store->setAutoLearnHook([&](const QString &before, const QString &after) {
            fixture.learned.append({before, after});
            seenDuringHook = padWithID(*store, id).content;
        });
        store->updateContent(id, edited);
        // Also checks the number of calls: exactly one pair, or none.
        QCOMPARE(fixture.learned, (learns ? QList<Edit>{{original, edited}} : QList<Edit>{}));
        if (learns)
            QCOMPARE(seenDuringHook, original); // called before the text changes
    }

    void deleting()
    {
        Fixture fixture;
        const auto store = fixture.open();
        const ScratchpadPad first = only(*store);
        const ScratchpadPad second = store->createPad(QStringLiteral("Zweite"));
        store->setActivePadID(second.id);

        store->deletePad(second.id);
        // Deleting the active pad clears the selection; the remaining pad does not take its place.
        QVERIFY(store->activePadID().isNull());
        QCOMPARE(store->pads(), QList<ScratchpadPad>{first});

        QFile::remove(padsPath());
        store->deletePad(QUuid::createUuid()); // no such pad: the file is still written
        QVERIFY(QFile::exists(padsPath()));

        store->updateContent(first.id, QStringLiteral("weg"));
        // Deleting the last pad creates a new one at once, so the list is not left empty. It is a
        // different pad: new id, title "Notiz 1", no text and not active.
        store->deletePad(first.id);
        const ScratchpadPad replacement = only(*store);
        QVERIFY(replacement.id != first.id);
        QCOMPARE(replacement.title, QStringLiteral("Notiz 1"));
        QCOMPARE(replacement.content, QString());
        QVERIFY(store->activePadID().isNull());
        // The replacement has to be on disk too; otherwise the next start would make another one
        // with a different id.
        QCOMPARE(only(*fixture.open()).id, replacement.id);
    }

    void renaming()
    {
        Fixture fixture;
        const auto store = fixture.open();
        const ScratchpadPad pad = only(*store);
        // Lets time pass, so that a rename touching updatedAt would show in the comparison below.
        QTest::qWait(5);
        // A title of blanks and tabs is refused and the old one stays.
        store->rename(pad.id, QStringLiteral(" \t "));
        QCOMPARE(only(*store).title, QStringLiteral("Notiz 1"));
        store->rename(pad.id, QStringLiteral("  Einkauf\t"));
        QCOMPARE(only(*store).title, QStringLiteral("Einkauf"));
        // A rename is no change of the text, so the pad keeps its date.
        QCOMPARE(only(*store).updatedAt, pad.updatedAt);
        QCOMPARE(only(*fixture.open()).title, QStringLiteral("Einkauf"));
    }

    void restoring()
    {
        Fixture fixture;
        const auto store = fixture.open();
        const QUuid id = only(*store).id;
        // "Stand 0" goes into the empty pad; the ten changes after it save "Stand 0" to "Stand 9",
        // which fills the list.
        for (int change = 0; change <= 10; ++change)
            store->updateContent(id, QStringLiteral("Stand ") + QString::number(change));
        QCOMPARE(only(*store).versions.size(), 10);
        fixture.learned.clear();

        // A full list: the oldest version, the one restored, falls away; its text still comes back.
        const ScratchpadVersion oldest = only(*store).versions.constLast();
        QCOMPARE(oldest.content, QStringLiteral("Stand 0"));
        // Restoring first saves the current "Stand 10", and this pushes "Stand 0" out of the full
        // list. The text to restore must therefore be taken before the list is cut.
        store->restoreVersion(id, oldest.id);
        QCOMPARE(only(*store).content, QStringLiteral("Stand 0"));
        QCOMPARE(only(*store).versions.size(), 10);
        QCOMPARE(only(*store).versions.constFirst().content, QStringLiteral("Stand 10"));
        QVERIFY(fixture.learned.isEmpty());

        // From an empty text nothing is saved, and the restored version stays.
        store->updateContent(id, QString());
        // Clearing the pad has just saved "Stand 0" as the newest version. The copy is kept to
        // compare with after the restore.
        const ScratchpadVersion newest = only(*store).versions.constFirst();
        store->restoreVersion(id, newest.id);
        QCOMPARE(only(*store).content, newest.content);
        QCOMPARE(only(*store).versions.constFirst(), newest);
        QCOMPARE(only(*store).versions.size(), 10);

        // An unknown version id leaves the text as it is.
        store->restoreVersion(id, QUuid::createUuid());
        QCOMPARE(only(*store).content, newest.content);
    }

    void aFailedWriteIsLoggedAndTheChangeKept()
    {
        Fixture fixture;
        const auto store = fixture.open();
        const QUuid id = only(*store).id;
        LogCapture log;
        {
            // No file may grow past 64 bytes inside this scope, so a pad with 200 characters
            // cannot be written. The limit ends with the scope, before the store is opened again.
            FileSizeLimit limit(64);
            QVERIFY(limit.isActive());
            store->updateContent(id, QString(200, QLatin1Char('x')));
        }
        const QStringList failed =
                log.linesStartingWith(QStringLiteral("[Vexlo.scratchpad] persist failed: "));
        QCOMPARE(failed.size(), 1);
        // Memory keeps the new text although the disk does not have it, so the user can go on
        // working with it.
        QCOMPARE(only(*store).content, QString(200, QLatin1Char('x')));
        QCOMPARE(only(*fixture.open()).content, QString());
    }

    void theLegacyTextStaysWhenTheFirstPadCannotBeWritten()
    {
        Fixture fixture;
        fixture.settings.setValue(legacyKey, QString(200, QLatin1Char('y')));
        // Declared outside the scope so that the store outlives the limit it was opened under.
        std::unique_ptr<ScratchpadStore> store;
        {
            FileSizeLimit limit(64);
            QVERIFY(limit.isActive());
            store = fixture.open();
        }
        QCOMPARE(only(*store).content, QString(200, QLatin1Char('y')));
        // The key may be removed only once the pad is on disk. Until then the settings hold the
        // only saved copy of the text.
        QCOMPARE(fixture.settings.string(legacyKey), QString(200, QLatin1Char('y')));
    }

    void observersHearOnlyRealChanges()
    {
        Fixture fixture;
        const auto store = fixture.open();
        QSignalSpy pads(store.get(), &ScratchpadStore::padsChanged);
        QSignalSpy active(store.get(), &ScratchpadStore::activePadIDChanged);
        // Setting equal pads, or the null id that is already active, emits nothing.
        store->setPads(store->pads());
        store->setActivePadID(QUuid());
        QCOMPARE(pads.count() + active.count(), 0);
        const QUuid id = only(*store).id;
        store->setActivePadID(id);
        // Repeating the same id must not raise the count above one.
        store->setActivePadID(id);
        QCOMPARE(active.count(), 1);
        store->updateContent(id, QStringLiteral("a"));
        QCOMPARE(pads.count(), 1);
    }
};

// Runs the tests with a QCoreApplication, which qWait() needs for its event loop. The moc include
// after it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestScratchpadStore)
#include "TestScratchpadStore.moc"
