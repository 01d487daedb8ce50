// What holds dictations and settings belongs to the user alone: every store writes 0600 files in
// 0700 folders whatever the umask, and what an older version left readable is narrowed at start.

#include "FileBytes.h"
#include "TempHome.h"
#include "core/diagnostics/ZivozaDiagnosticsWriter.h"
#include "core/text/DictionaryStore.h"
#include "models/DictationSettings.h"
#include "models/DictationStyle.h"
#include "storage/PowerModeStore.h"
#include "storage/ScratchpadStore.h"
#include "storage/SnippetStore.h"
#include "storage/TranscriptionStore.h"
#include "support/AppSupport.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {

// Sets the mode with chmod after writing, so it is exact whatever mode the write gave the file;
// chmod does not pass through the umask. True only if both steps succeed.
bool plant(const QString &path, int mode)
{
    return FileBytes::write(path, "{}")
            && ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

// Makes the store write its file once; gives the file's path.
QString writeOnce(const QString &store)
{
    // The names compared here must match the rows of storesWritePrivateFiles_data() letter for
    // letter. A name that matches none falls through to the diagnostics writer at the end, so a
    // misspelt row would quietly test that one instead.
    if (store == QLatin1String("history")) {
        TranscriptionStore history;
        TranscriptionEntry entry;
        entry.id = QUuid::createUuid();
        entry.text = QStringLiteral("mein Passwort ist geheim");
        entry.timestamp = QDateTime::currentDateTimeUtc();
        history.add(entry);
        // Gives queued writes up to five seconds to reach the disk, since the caller looks at the
        // file as soon as this function returns.
        history.drainWrites(std::chrono::seconds(5));
        return AppSupport::fileURL(QStringLiteral("history.json"));
    }
    if (store == QLatin1String("settings")) {
        SettingsStore settings;
        settings.setValue(QStringLiteral("language"), QStringLiteral("de"));
        return SettingsStore::defaultFilePath();
    }
    // Declared ahead of the dictionary and scratchpad stores built on it, so it is destroyed after
    // them.
    SettingsStore settings;
    if (store == QLatin1String("dictionary")) {
        DictionaryStore dictionary{DictationSettings(settings)};
        dictionary.add(QStringLiteral("Wort"), QStringLiteral("Wörter"));
        return AppSupport::fileURL(QStringLiteral("dictionary.json"));
    }
    if (store == QLatin1String("snippets")) {
        const QString path = AppSupport::fileURL(QStringLiteral("snippets.json"));
        // The path is handed to save() and returned as well, so the caller checks the very file
        // that was written.
        SnippetStore::save(SnippetStore::defaultSnippets(), path);
        return path;
    }
    if (store == QLatin1String("scratchpads")) {
        ScratchpadStore pads(settings);
        pads.createPad(QStringLiteral("Notizen"));
        return AppSupport::fileURL(QStringLiteral("scratchpads.json"));
    }
    if (store == QLatin1String("power modes")) {
        PowerModeStore modes;
        modes.add(QStringLiteral("org.kde.kate"), QStringLiteral("Kate"), DictationStyle::formal);
        return AppSupport::fileURL(QStringLiteral("power-mode.json"));
    }
    const QString path = AppSupport::fileURL(QStringLiteral("zivoza-diag.jsonl"));
    ZivozaDiagnosticsWriter::write("{}\n", path);
    return path;
}

} // namespace

class TestPrivateFiles : public QObject
{
    Q_OBJECT

private:
    // The umask belongs to the whole process, so the old one is kept here for cleanupTestCase() to
    // put back.
    mode_t m_previousMask = 0;

private Q_SLOTS:
    // The loosest umask: the modes come from the code alone.
    void initTestCase() { m_previousMask = ::umask(0); }
    void cleanupTestCase() { ::umask(m_previousMask); }

    void storesWritePrivateFiles_data()
    {
        QTest::addColumn<QString>("store");
        // Each string is both the row's name in the test report and the selector that writeOnce()
        // compares.
        for (const char *store : {"history", "dictionary", "snippets", "scratchpads", "power modes",
                                  "diagnostics", "settings"})
            QTest::newRow(store) << QString::fromLatin1(store);
    }

    void storesWritePrivateFiles()
    {
        QFETCH(QString, store);
        // A fresh home for each row, so a file left by an earlier row cannot satisfy the existence
        // check.
        TempHome home;
        const QString path = writeOnce(store);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // With a umask of 0, a file created with default modes would be 0666 and a folder 0777.
        // 0600 and 0700 therefore appear only if the store asks for them.
        QCOMPARE(FileBytes::mode(path), 0600);
        QCOMPARE(FileBytes::mode(QFileInfo(path).path()), 0700);
    }

    void looseLeftoversAreNarrowedAtStart()
    {
        TempHome home;
        const QString data = AppSupport::baseDirectory();
        // The settings file is looked up separately from the data folder, so its folder is
        // loosened and checked in its own right.
        const QString config = QFileInfo(SettingsStore::defaultFilePath()).path();
        QVERIFY(QDir().mkpath(data + QStringLiteral("/models")));
        QVERIFY(QDir().mkpath(config));
        for (const QString &folder : {data, data + QStringLiteral("/models"), config})
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        // Covers more than the current store files: a set-aside history with a suffix and a model
        // one level down must be narrowed too, so the narrowing cannot rest on a short list of
        // names in the top folder.
        const QStringList files = {
                data + QStringLiteral("/history.json"),
                data + QStringLiteral("/history.json.unreadable-20250101T000000Z"),
                data + QStringLiteral("/models/ggml-base.bin"), SettingsStore::defaultFilePath()};
        for (const QString &file : files)
            QVERIFY(plant(file, 0644));
        // A link is not followed out of the folder.
        const QString outside = home.path() + QStringLiteral("/elsewhere.txt");
        // chmod follows symbolic links, so narrowing the link planted in the data folder would
        // change this file. Its mode staying at 0644 is the proof that the link was passed over.
        QVERIFY(plant(outside, 0644));
        QVERIFY(QFile::link(outside, data + QStringLiteral("/link.txt")));

        // Constructing the two stores is all that happens here; nothing is added or set. The loose
        // files have to be in place before this point, because the narrowing is expected from the
        // constructors.
        TranscriptionStore history;
        SettingsStore settings;

        for (const QString &folder : {data, data + QStringLiteral("/models"), config})
            QCOMPARE(FileBytes::mode(folder), 0700);
        for (const QString &file : files)
            QCOMPARE(FileBytes::mode(file), 0600);
        QCOMPARE(FileBytes::mode(outside), 0644);
    }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "TestPrivateFiles.moc"
