/*
 * Checks the private folder for temporary files on the real file system: where it lies, how
 * ensure() creates or tightens it, what it refuses to use, and how createFile() hands out files.
 * Both calls report through a Result, which holds either the value or an error text. createFile()
 * needs no ensure() beforehand, and its value is an open descriptor that the caller must close.
 * The first case uses the folder below XDG_CACHE_HOME, while the others work inside a
 * QTemporaryDir of their own.
 */
#include "FileBytes.h"
#include "support/PrivateTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// QVERIFY2 evaluates its message also when the check passes.
template<typename Value>
QString failureOf(const Result<Value, QString> &result)
{
    return result.isOk() ? QString() : result.error();
}

} // namespace

class TestPrivateTemporaryFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardPathFollowsTheCacheHome()
    {
        // The expected path is built from the variable itself, so XDG_CACHE_HOME has to be set for
        // the test process; unset, it would read as empty text and leave just "/Vexlo/tmp".
        QCOMPARE(PrivateTemporaryFolder::standardPath(),
                 qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/Vexlo/tmp"));
        const PrivateTemporaryFolder folder;
        const auto ensured = folder.ensure();
        QVERIFY2(ensured.isOk(), qPrintable(failureOf(ensured)));
        QCOMPARE(ensured.value(), PrivateTemporaryFolder::standardPath());
        QCOMPARE(FileBytes::mode(folder.path()), 0700);
        // The folder above is held to 0700 as well, not just the last one in the path.
        QCOMPARE(FileBytes::mode(qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/Vexlo")),
                 0700);
    }

    void looseFolderOfOursIsTightened()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkdir(path));
        // mkdir() is subject to the umask, so the loose mode is set explicitly. A folder owned by
        // the current user is repaired, unlike the kinds refused below.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
        QVERIFY(PrivateTemporaryFolder(path).ensure().isOk());
        QCOMPARE(FileBytes::mode(path), 0700);
    }

    void unsafeFolderIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        // The expected end of the error text; whatever precedes it is left open.
        QTest::addColumn<QString>("reason");
        QTest::newRow("symbolic link")
                << QStringLiteral("link") << QStringLiteral("is a symbolic link");
        QTest::newRow("plain file") << QStringLiteral("file") << QStringLiteral("is not a folder");
        QTest::newRow("another user's folder")
                << QStringLiteral("foreign") << QStringLiteral("belongs to another user");
    }

    void unsafeFolderIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("tmp"));
        const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(elsewhere));
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, path));
        } else if (kind == QLatin1String("file")) {
            // Opening for writing creates an empty file at the path, and the destructor closes it
            // at the end of the branch.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // Only root may give a folder away, so this row is skipped for ordinary users. As root
            // runs with id 0, 65534 is certain to be another user.
            if (::geteuid() != 0)
                QSKIP("needs root to give a folder to another user");
            QVERIFY(QDir().mkdir(path));
            QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        }
        const PrivateTemporaryFolder folder(path);
        const auto ensured = folder.ensure();
        QVERIFY(!ensured.isOk());
        QVERIFY2(ensured.error().endsWith(reason), qPrintable(ensured.error()));
        // createFile() has to refuse by itself too, for callers that never look at ensure(). The
        // empty folder afterwards shows that nothing was written through the link.
        QVERIFY(!folder.createFile(QStringLiteral("a.wav")).isOk());
        QVERIFY(QDir(elsewhere).isEmpty());
    }

    void filesAreCreatedExclusivelyWithOwnerOnlyAccess()
    {
        QTemporaryDir root;
        const PrivateTemporaryFolder folder(root.filePath(QStringLiteral("cache/Vexlo/tmp")));
        // Lifts the umask so that the modes come from the code alone. It is restored before the
        // first check, because a failing QVERIFY returns at once and would leave the whole process
        // with a umask of 0.
        const mode_t previousMask = ::umask(0);
        const auto created = folder.createFile(QStringLiteral("a.wav"));
        ::umask(previousMask);
        QVERIFY2(created.isOk(), qPrintable(failureOf(created)));
        QVERIFY(::write(created.value(), "x", 1) == 1);
        ::close(created.value());
        QCOMPARE(FileBytes::mode(folder.filePath(QStringLiteral("a.wav"))), 0600);
        QCOMPARE(FileBytes::mode(folder.path()), 0700);

        // An existing name is never reused, and a planted link is never followed.
        QVERIFY(!folder.createFile(QStringLiteral("a.wav")).isOk());
        // Still the one byte written above, so the refused call did not truncate the file.
        QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("a.wav"))).size(), 1);
        // The target does not exist, so the link dangles. An ordinary creating open would follow
        // it and make the target, which the check below would notice.
        const QString target = root.filePath(QStringLiteral("target"));
        QVERIFY(QFile::link(target, folder.filePath(QStringLiteral("b.wav"))));
        QVERIFY(!folder.createFile(QStringLiteral("b.wav")).isOk());
        QVERIFY(!QFile::exists(target));
        // A name that climbs out of the folder is refused.
        QVERIFY(!folder.createFile(QStringLiteral("../c.wav")).isOk());
    }
};

QTEST_GUILESS_MAIN(TestPrivateTemporaryFolder)
#include "TestPrivateTemporaryFolder.moc"
