/*
 * Checks where WhisperCLIModelResolver finds a model file and which copy wins when there are
 * several: the application's folder, then bundled folders, linked folders, and finally versioned
 * installs with the newest first. Tree maps short location names to paths under a temporary root
 * and gives the same paths to the resolver, so one name serves both to plant a file and to state
 * the expected answer. The last two tests leave Tree aside: one compares the default folders, the
 * other runs a program copied into an install prefix and compares the paths it prints.
 */
#include "support/BundledToolPaths.h"
#include "support/WhisperCLIModelResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString modelName = QStringLiteral("ggml-base.bin");

// Creates an empty file together with its parent folders, or empties an existing one. Empty files
// are enough because the resolver tests depend on names and places, not contents. A failed mkpath
// needs no check of its own, since open() then fails and false is returned.
bool touch(const QString &path,
           QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    return file.setPermissions(permissions);
}

// A tree with every kind of folder the resolver searches. Locations are named:
// "app", "bundled", "linked1", "linked2", and "<cellar>/<version>" for a versioned install.
class Tree
{
public:
    // A slash marks a versioned install: "cellarA/1.7.5" becomes
    // <root>/cellarA/1.7.5/share/whisper-cpp, while "linked1" is simply <root>/linked1. The folder
    // is only named, not created.
    QString folder(const QString &location) const
    {
        if (location.contains(QLatin1Char('/')))
            return m_root.filePath(location + QStringLiteral("/share/whisper-cpp"));
        return m_root.filePath(location);
    }
    QString file(const QString &location) const
    {
        return folder(location) + QLatin1Char('/') + modelName;
    }
    // The argument order is application folder, bundled, linked, then the parents of the versioned
    // installs. The last group gets the bare cellar folders, because the resolver itself looks for
    // the versions inside them.
    WhisperCLIModelResolver resolver() const
    {
        return WhisperCLIModelResolver(
                folder(QStringLiteral("app")), {folder(QStringLiteral("bundled"))},
                {folder(QStringLiteral("linked1")), folder(QStringLiteral("linked2"))},
                {m_root.filePath(QStringLiteral("cellarA")),
                 m_root.filePath(QStringLiteral("cellarB"))});
    }
    // Gives a path without the versioned suffix, for tests that need a cellar folder itself.
    QString path(const QString &relative) const { return m_root.filePath(relative); }

private:
    // Deleted together with the Tree, so a resolver is useful only while its Tree is alive.
    QTemporaryDir m_root;
};

} // namespace

class TestWhisperCLIModelResolver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the rows with several locations the expected one is never listed first, so taking
    // whichever file was created first would not pass.
    void searchOrder_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the application's folder wins")
                << QStringList{"linked1", "bundled", "app", "cellarA/2.0.0"} << "app";
        QTest::newRow("shipped before system folders")
                << QStringList{"linked1", "bundled"} << "bundled";
        QTest::newRow("system folders in order") << QStringList{"linked2", "linked1"} << "linked1";
        QTest::newRow("system folders before versioned installs")
                << QStringList{"cellarA/2.0.0", "linked2"} << "linked2";
        // Compared as text, "1.7.10" would sort before "1.7.5"; compared by number, 10 is greater
        // than 5.
        QTest::newRow("newest version by number")
                << QStringList{"cellarA/1.7.5", "cellarA/1.7.10"} << "cellarA/1.7.10";
        // The order of the install folders counts before the version: 1.7.5 in cellarA beats 9.0.0
        // in cellarB.
        QTest::newRow("first install folder before the second")
                << QStringList{"cellarB/9.0.0", "cellarA/1.7.5"} << "cellarA/1.7.5";
        QTest::newRow("second install folder when the first lacks the file")
                << QStringList{"cellarB/1.0.0"} << "cellarB/1.0.0";
    }

    void searchOrder()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        Tree tree;
        for (const QString &location : present)
            QVERIFY(touch(tree.file(location)));
        // A version folder without the file is passed over.
        QVERIFY(QDir().mkpath(tree.folder(QStringLiteral("cellarA/3.0.0"))));
        // The empty cellarA/3.0.0 is newer than the other cellarA versions in the table. Picking
        // the newest folder before looking for the file would therefore fail the rows that expect
        // a cellarA version, and stopping at cellarA would fail the row that expects cellarB.
        QCOMPARE(tree.resolver().resolveModelPath(modelName), tree.file(expected));
        // Both methods agree as long as a copy exists; they differ only when none is found.
        QCOMPARE(tree.resolver().autoDetectModel(modelName), tree.file(expected));
    }

    // Without a copy, resolveModelPath still names a place, the file's path in the application's
    // folder, whereas autoDetectModel returns nullopt. Callers that need an existing file must use
    // the latter.
    void withNoCopyTheApplicationFolderIsTheAnswer()
    {
        Tree tree;
        QVERIFY(touch(tree.file(QStringLiteral("linked1")))); // another model's name
        QCOMPARE(tree.resolver().resolveModelPath(QStringLiteral("ggml-small.bin")),
                 tree.folder(QStringLiteral("app")) + QStringLiteral("/ggml-small.bin"));
        QCOMPARE(tree.resolver().autoDetectModel(QStringLiteral("ggml-small.bin")), std::nullopt);
        QVERIFY(!QFileInfo::exists(tree.folder(QStringLiteral("app")))); // never created
    }

    void unlistableInstallFoldersAreSkipped()
    {
        Tree tree;
        QVERIFY(touch(tree.path(QStringLiteral("cellarA")))); // a file where a folder should be
        QVERIFY(touch(tree.file(QStringLiteral("cellarB/1.0.0"))));
        // The missing folder and the plain file come before the usable one, so giving up at the
        // first unlistable entry would miss the model.
        const WhisperCLIModelResolver resolver(tree.folder(QStringLiteral("app")), {}, {},
                                               {tree.path(QStringLiteral("missing")),
                                                tree.path(QStringLiteral("cellarA")),
                                                tree.path(QStringLiteral("cellarB"))});
        QCOMPARE(resolver.autoDetectModel(modelName), tree.file(QStringLiteral("cellarB/1.0.0")));
    }

    void defaults()
    {
        // Asked for at run time, because the location depends on the user and the environment.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const WhisperCLIModelResolver resolver;
        QCOMPARE(resolver.appSupportModelsDirectory(), data + QStringLiteral("/Vexlo/models"));
        QCOMPARE(resolver.linkedModelDirectories(),
                 QStringList({QStringLiteral("/usr/local/share/whisper.cpp/models"),
                              QStringLiteral("/usr/share/whisper.cpp/models"),
                              data + QStringLiteral("/whisper.cpp/models")}));
        QVERIFY(resolver.cellarDirectories().isEmpty());
        // The build's resource folder ships the tool but no models.
        QVERIFY(resolver.bundledModelDirectories().isEmpty());

        // A resource folder counts as a model source once it has a Models subfolder. Without one,
        // as in the build's folder above, the list is empty.
        QTemporaryDir withModels;
        QVERIFY(QDir(withModels.path()).mkpath(QStringLiteral("Models")));
        QCOMPARE(WhisperCLIModelResolver::defaultBundledModelDirectories(
                         BundledToolPaths(withModels.path())),
                 QStringList{withModels.filePath(QStringLiteral("Models"))});
    }

    // An installed copy: <prefix>/bin/<program> finds <prefix>/share/vexlo, and the default resolver
    // finds the shipped model there when the user's models folder has none.
    void anInstalledProgramFindsItsResourceFolder()
    {
        // Everything lies under a temporary prefix, so the program must work out its resource
        // folder from its own location.
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        const QString program = prefix.filePath(QStringLiteral("bin/vexlo-probe"));
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-probe"),
                            program));
        const QString resources = prefix.filePath(QStringLiteral("share/vexlo"));
        // The tool gets execute permission as well, unlike the model file, which keeps the default
        // of touch().
        QVERIFY(touch(resources + QStringLiteral("/Tools/whisper-cli"),
                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(touch(resources + QStringLiteral("/Models/") + modelName));

        QProcess probe;
        probe.start(program, {QStringLiteral("paths")});
        // This also returns false if the program could not be started, so the exit code is read
        // only after a real run.
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitCode(), 0);
        // Skipping empty parts drops the piece after the final newline, which would otherwise
        // count as an extra line.
        const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput())
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The whole list is compared, so an additional or reordered line fails too. The resolved
        // line matches the shipped model only while the user's own folder lacks that file, since
        // that folder is searched first.
        QCOMPARE(lines,
                 QStringList({QStringLiteral("resources=") + resources,
                              QStringLiteral("tool=") + resources
                                      + QStringLiteral("/Tools/whisper-cli"),
                              QStringLiteral("model=") + resources + QStringLiteral("/Models/")
                                      + modelName,
                              QStringLiteral("resolved=") + resources + QStringLiteral("/Models/")
                                      + modelName}));
    }
};

// The QCoreApplication created here is what applicationDirPath() relies on to locate the probe.
QTEST_GUILESS_MAIN(TestWhisperCLIModelResolver)
#include "TestWhisperCLIModelResolver.moc"
