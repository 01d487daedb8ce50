/*
 * Moves a damaged file out of the way before a new one is written over it, and checks that its
 * bytes survive. The tests put real files into a temporary home, mark the path with markUnreadable
 * and then call prepareWrite, whose result says whether the write may go ahead. After a successful
 * call the old bytes are found under keptPath; after a failed one the caller must leave the file
 * alone. The captured log shows that one event gives one line, however often prepareWrite is
 * called.
 */
#include "FileBytes.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "support/UnreadableFileKeeper.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The category name is what appears in brackets at the start of the expected log line, so the two
// must change together.
Q_LOGGING_CATEGORY(lcTest, "Vexlo")

} // namespace

class TestUnreadableFileKeeper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheBytesAsideOnceAndLogsOneLine()
    {
        TempHome home;
        const QString path = home.path() + QStringLiteral("/history.json");
        QVERIFY(FileBytes::write(path, "[{broken"));
        UnreadableFileKeeper keeper(lcTest());
        QVERIFY(keeper.prepareWrite()); // nothing marked: writes go ahead untouched
        QVERIFY(QFile::exists(path));

        LogCapture log;
        keeper.markUnreadable(path, QStringLiteral("invalid JSON"));
        QVERIFY(keeper.prepareWrite());
        QVERIFY(!QFile::exists(path));
        const QString kept = keeper.keptPath();
        QVERIFY2(QFileInfo(kept).fileName().startsWith(QStringLiteral("history.json.unreadable-")),
                 qPrintable(kept));
        QCOMPARE(FileBytes::read(kept), QByteArray("[{broken"));
        QCOMPARE(log.lines(),
                 QStringList{QStringLiteral("[Vexlo] history.json could not be read (invalid "
                                            "JSON); kept it aside as ")
                             + QFileInfo(kept).fileName()});

        // Later writes do nothing more.
        QVERIFY(FileBytes::write(path, "[]"));
        // The mark is used up by the first successful call. If it stayed, this second call would
        // move the good new file aside as well.
        QVERIFY(keeper.prepareWrite());
        QVERIFY(QFile::exists(path));
        QCOMPARE(log.lines().size(), 1);
    }

    void aSecondUnreadableFileInTheSameSecondGetsItsOwnName()
    {
        TempHome home;
        const QString path = home.path() + QStringLiteral("/power-mode.json");
        UnreadableFileKeeper keeper(lcTest());
        QStringList kept;
        // Both rounds run back to back and so normally fall within one second, where a name made
        // from the time alone would clash.
        for (const QByteArray &bytes : {QByteArray("first"), QByteArray("second")}) {
            QVERIFY(FileBytes::write(path, bytes));
            keeper.markUnreadable(path, QStringLiteral("invalid JSON"));
            QVERIFY(keeper.prepareWrite());
            kept.append(keeper.keptPath());
        }
        QVERIFY(kept.at(0) != kept.at(1));
        // The original path is vacated in both rounds, so the two kept copies are what remains. A
        // second copy replacing the first would leave one file.
        QCOMPARE(QDir(home.path()).entryList(QDir::Files).size(), 2);
    }

    void refusesTheWriteWhenTheFileCannotBeKeptAside()
    {
        TempHome home;
        const QString folder = home.path() + QStringLiteral("/locked");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/history.json");
        QVERIFY(FileBytes::write(path, "[{broken"));
        // Renaming a file needs write permission on its folder, not on the file, so taking it from
        // the folder makes the move fail.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // A user such as root ignores permission bits. The probe then opens, the move would
        // succeed, and the refusal cannot be tested.
        if (QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly))
            QSKIP("running with the rights to write any folder");

        LogCapture log;
        UnreadableFileKeeper keeper(lcTest());
        keeper.markUnreadable(path, QStringLiteral("invalid JSON"));
        QVERIFY(!keeper.prepareWrite());
        // The refusal holds for later calls too, but it is logged once.
        QVERIFY(!keeper.prepareWrite());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().at(0).endsWith(QStringLiteral("not overwriting it")));
        // Gives the folder its write permission back, without which the file inside could not be
        // deleted.
        QFile::setPermissions(
                folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestUnreadableFileKeeper)
#include "TestUnreadableFileKeeper.moc"
