/*
 * Exercises the JSON-backed settings store against real files in temporary folders. Writes go to
 * the file and a second store on the same path reads them back, which shows what was truly saved.
 * Registered defaults lie beneath the stored values and answer only while nothing is stored. Typed
 * reads convert what they can and otherwise return the caller's fallback. A file that cannot be
 * parsed is moved aside and the store carries on with a new one.
 */
#include "LogCapture.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesKeepTheirTypesAcrossInstances()
    {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("Vexlo.json"));
        {
            // The inner scope destroys this store before the file is opened again, so the values
            // below come from disk and not from its memory.
            SettingsStore store(path);
            store.setValue(QStringLiteral("flag"), true);
            store.setValue(QStringLiteral("count"), 3);
            store.setValue(QStringLiteral("ratio"), 0.25);
            store.setValue(QStringLiteral("triggers"), QStringLiteral("auf englisch=en,auf deutsch=de"));
            // Text that looks like a number must come back as text and not turn into one on the
            // way through JSON.
            store.setValue(QStringLiteral("number_text"), QStringLiteral("42"));
            // The explicit length of 4 is needed because the first byte is zero, where a plain C
            // string would end.
            store.setValue(QStringLiteral("blob"), QByteArray("\x00\x01[]", 4));
            // The comma inside "b,c" would split the entry in two if lists were saved as joined
            // text.
            store.setValue(QStringLiteral("list"), QStringList {QStringLiteral("a"), QStringLiteral("b,c")});
        }
        SettingsStore reopened(path);
        QCOMPARE(reopened.storedValue(QStringLiteral("flag")).typeId(), int(QMetaType::Bool));
        const QVariant count = reopened.storedValue(QStringLiteral("count"));
        // JSON has a single number type, so the width of the integer is not kept. Both integer
        // types are accepted, but a double is not.
        QVERIFY(count.typeId() == QMetaType::Int || count.typeId() == QMetaType::LongLong);
        QCOMPARE(count.toInt(), 3);
        QCOMPARE(reopened.storedValue(QStringLiteral("ratio")).toDouble(), 0.25);
        QCOMPARE(reopened.storedValue(QStringLiteral("triggers")).typeId(), int(QMetaType::QString));
        QCOMPARE(reopened.string(QStringLiteral("triggers")), QStringLiteral("auf englisch=en,auf deutsch=de"));
        QCOMPARE(reopened.storedValue(QStringLiteral("number_text")).typeId(), int(QMetaType::QString));
        QCOMPARE(reopened.data(QStringLiteral("blob")), QByteArray("\x00\x01[]", 4));
        QCOMPARE(reopened.stringList(QStringLiteral("list")), QStringList({QStringLiteral("a"), QStringLiteral("b,c")}));
    }

    void registeredDefaultsAreReadButNeverWritten()
    {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("Vexlo.json"));
        SettingsStore store(path);
        store.registerDefaults({{QStringLiteral("language"), QStringLiteral("de")}});
        QCOMPARE(store.string(QStringLiteral("language")), QStringLiteral("de"));
        // hasValue() counts a registered default, while hasStoredValue() and storedValue() look
        // only at what was written.
        QVERIFY(store.hasValue(QStringLiteral("language")));
        QVERIFY(!store.hasStoredValue(QStringLiteral("language")));
        QVERIFY(!store.storedValue(QStringLiteral("language")).isValid());

        store.setValue(QStringLiteral("language"), QStringLiteral("en"));
        QCOMPARE(store.string(QStringLiteral("language")), QStringLiteral("en"));
        // Removing the stored value uncovers the default again instead of leaving the key empty.
        store.remove(QStringLiteral("language"));
        QCOMPARE(store.string(QStringLiteral("language")), QStringLiteral("de"));
        // A new store on the same path has no defaults registered, so it would find the key only
        // if the default or the removed value were in the file.
        QVERIFY(!SettingsStore(path).hasValue(QStringLiteral("language")));
    }

    void everyWriteNotifies()
    {
        QTemporaryDir directory;
        SettingsStore store(directory.filePath(QStringLiteral("Vexlo.json")));
        QSignalSpy changed(&store, &SettingsStore::changed);
        store.setValue(QStringLiteral("hotkey_mode"), QStringLiteral("hold"));
        // Writing an equal value still notifies. The three signals are the two writes and the
        // removal.
        store.setValue(QStringLiteral("hotkey_mode"), QStringLiteral("hold"));
        store.remove(QStringLiteral("hotkey_mode"));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("hotkey_mode"));
    }

    // The expected values belong to the fallbacks "fallback", true and -1, so those results mark a
    // value that could not be converted.
    void typedReadsFallBack_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<bool>("asBoolean");
        QTest::addColumn<double>("asNumber");
        // An invalid QVariant means the key is not written at all.
        QTest::newRow("absent") << QVariant() << QStringLiteral("fallback") << true << -1.0;
        QTest::newRow("boolean") << QVariant(false) << QStringLiteral("false") << false << 0.0;
        // The string read keeps the blanks around the number, while the numeric read ignores them
        // and gives 1.5.
        QTest::newRow("numeric text") << QVariant(QStringLiteral(" 1.5 ")) << QStringLiteral(" 1.5 ") << true << 1.5;
        QTest::newRow("word") << QVariant(QStringLiteral("hold")) << QStringLiteral("hold") << true << -1.0;
        // A list has no single text or number to offer, so every typed read falls back.
        QTest::newRow("list") << QVariant(QVariantList {1}) << QStringLiteral("fallback") << true << -1.0;
    }

    void typedReadsFallBack()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, asString);
        QFETCH(bool, asBoolean);
        QFETCH(double, asNumber);
        QTemporaryDir directory;
        SettingsStore store(directory.filePath(QStringLiteral("Vexlo.json")));
        if (stored.isValid())
            store.setValue(QStringLiteral("key"), stored);
        QCOMPARE(store.string(QStringLiteral("key"), QStringLiteral("fallback")), asString);
        QCOMPARE(store.boolean(QStringLiteral("key"), true), asBoolean);
        QCOMPARE(store.number(QStringLiteral("key"), -1.0), asNumber);
    }

    void unreadableFileIsKeptAside()
    {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("Vexlo.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
        file.close();

        // Set up before the store exists, so that a message logged while the file is first read is
        // caught too.
        LogCapture capture;
        SettingsStore store(path);
        store.setValue(QStringLiteral("language"), QStringLiteral("de"));
        // The ending of the new name varies, hence the pattern. Exactly one match means the file
        // was set aside once and not again on the write.
        const QStringList aside = QDir(directory.path()).entryList({QStringLiteral("Vexlo.json.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QFile kept(directory.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The unreadable content is kept byte for byte, so nothing the user had is lost to the new
        // file.
        QCOMPARE(kept.readAll(), QByteArray("{ not json"));
        // The original path holds a valid file again, which a separate store can read.
        QCOMPARE(SettingsStore(path).string(QStringLiteral("language")), QStringLiteral("de"));
        QCOMPARE(capture.linesStartingWith(QStringLiteral("[Vexlo] Settings file could not be read")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "TestSettingsStore.moc"
