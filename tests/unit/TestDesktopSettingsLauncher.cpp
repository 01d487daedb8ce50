// Opening the running desktop's settings page for a permission: fixed programs only.

#include "FakeProgram.h"
#include "LogCapture.h"

#include "platform/desktop/DesktopSettingsLauncher.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

// Puts a fake program into a temporary directory, makes that directory the whole PATH, names a
// desktop in XDG_CURRENT_DESKTOP and asks the launcher to open a permission's settings page. One
// data-driven test expects a certain program to run with certain arguments; the other expects a
// false return, one exact log line and no run of the installed program. Environment variables
// belong to the process and outlast a test function, so each row sets both before it calls open.
// The macro registers PermissionKind with Qt's metatypes, which lets it be a column in a data
// table.
Q_DECLARE_METATYPE(PermissionKind)

namespace {

// Polls every 20 ms with the event loop running until the fake program reports a run or the time
// is up. The last look at wasRun decides, so a run seen just at the limit still counts.
bool waitForRun(const FakeProgram &program, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!program.wasRun() && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    return program.wasRun();
}

} // namespace

class TestDesktopSettingsLauncher : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_bin;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid());
        // Only our fake programs can be found.
        qputenv("PATH", m_bin.path().toLocal8Bit());
    }

    void opensTheDesktopsPage_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<PermissionKind>("kind");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");

        const auto microphone = PermissionKind::microphone;
        const auto accessibility = PermissionKind::accessibility;
        QTest::newRow("GNOME microphone")
                << QStringLiteral("GNOME") << microphone << QStringLiteral("gnome-control-center")
                << QStringList{"sound"};
        QTest::newRow("GNOME accessibility")
                << QStringLiteral("GNOME") << accessibility
                << QStringLiteral("gnome-control-center") << QStringList{"universal-access"};
        // The variable holds a colon-separated list, so GNOME has to be recognised in second place
        // too.
        QTest::newRow("Ubuntu's GNOME")
                << QStringLiteral("ubuntu:GNOME") << microphone
                << QStringLiteral("gnome-control-center") << QStringList{"sound"};
        QTest::newRow("KDE microphone")
                << QStringLiteral("KDE") << microphone << QStringLiteral("systemsettings")
                << QStringList{"kcm_pulseaudio"};
        // Only systemsettings5 exists on the PATH in this row, so the launcher has to manage
        // without a plain systemsettings.
        QTest::newRow("KDE accessibility, Plasma 5 name")
                << QStringLiteral("KDE") << accessibility << QStringLiteral("systemsettings5")
                << QStringList{"kcm_access"};
        QTest::newRow("Xfce microphone") << QStringLiteral("XFCE") << microphone
                                         << QStringLiteral("pavucontrol") << QStringList{"--tab=4"};
        QTest::newRow("Xfce accessibility")
                << QStringLiteral("XFCE") << accessibility
                << QStringLiteral("xfce4-accessibility-settings") << QStringList();
    }

    void opensTheDesktopsPage()
    {
        QFETCH(QString, desktop);
        QFETCH(PermissionKind, kind);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);

        // A fresh directory for each row keeps the program of an earlier row out of reach.
        QTemporaryDir bin;
        qputenv("PATH", bin.path().toLocal8Bit());
        qputenv("XDG_CURRENT_DESKTOP", desktop.toLocal8Bit());
        FakeProgram settings(bin.path(), program);
        QVERIFY(settings.install());

        QVERIFY(DesktopSettingsLauncher::open(kind));
        QVERIFY(waitForRun(settings));
        QCOMPARE(settings.arguments(), arguments);
    }

    void unknownDesktopOpensNothing_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("installed");
        QTest::newRow("a desktop without a known page")
                << QStringLiteral("openbox") << QStringLiteral("openbox");
        // The null string leaves the variable set but empty. The GNOME program is there to be
        // found and must still not be chosen.
        QTest::newRow("no desktop named") << QString() << QStringLiteral("gnome-control-center");
        // xdg-open is installed here and must not serve as a fallback.
        QTest::newRow("GNOME without its settings program")
                << QStringLiteral("GNOME") << QStringLiteral("xdg-open");
    }

    void unknownDesktopOpensNothing()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, installed);
        QTemporaryDir bin;
        qputenv("PATH", bin.path().toLocal8Bit());
        qputenv("XDG_CURRENT_DESKTOP", desktop.toLocal8Bit());
        FakeProgram other(bin.path(), installed);
        QVERIFY(other.install());

        LogCapture log;
        QVERIFY(!DesktopSettingsLauncher::open(PermissionKind::microphone));
        QCOMPARE(log.lines(),
                 QStringList{
                         QStringLiteral(
                                 "[Vexlo.permissions] No settings program known for the microphone "
                                 "settings on this desktop (XDG_CURRENT_DESKTOP=\"%1\"); nothing "
                                 "opened")
                                 .arg(desktop)});
        // A program started by mistake needs a moment to leave its trace; checking at once could
        // miss it.
        QTest::qWait(300);
        QVERIFY(!other.wasRun());
    }
};

QTEST_GUILESS_MAIN(TestDesktopSettingsLauncher)
#include "TestDesktopSettingsLauncher.moc"
