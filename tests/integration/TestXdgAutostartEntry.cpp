// The login item's desktop entry as the session reads it: desktop-file-validate accepts it and
// GLib's launcher (gio launch, what desktops start autostart entries with) runs exactly the
// program it names, whatever its path holds.
#include "platform/desktop/XdgAutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// A program at `path` that writes the path it was started as into `marker`.
bool writeProgram(const QString &path, const QString &marker)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile program(path);
    if (!program.open(QIODevice::WriteOnly))
        return false;
    const QByteArray script = "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker.toUtf8() + "'\n";
    return program.write(script) == script.size()
            && program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestXdgAutostartEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entryRunsItsProgram_data()
    {
        QTest::addColumn<QString>("folder");
        // GLib looks for the program before it expands the "%%" of a literal "%", so it finds
        // none; other launchers run it. The entry is still valid and names no field code.
        QTest::addColumn<bool>("glibRunsIt");
        QTest::newRow("blank") << "Vexlo Test" << true;
        QTest::newRow("dollar and backquote") << "a $HOME `id` b" << true;
        QTest::newRow("quotes") << "say \"hi\" it's" << true;
        QTest::newRow("backslash") << "back\\slash" << true;
        QTest::newRow("shell signs") << "a;b&c|d>e<f*g?h#i(j)~k" << true;
        QTest::newRow("percent") << "100% %f sure" << false;
    }

    void entryRunsItsProgram()
    {
        QFETCH(QString, folder);
        QFETCH(bool, glibRunsIt);
        QTemporaryDir root;
        const QString program = root.filePath(folder + QStringLiteral("/vexlo"));
        const QString marker = root.filePath(QStringLiteral("started"));
        QVERIFY(writeProgram(program, marker));
        XdgAutostartEntry entry(root.filePath(QStringLiteral("autostart")), program);
        QCOMPARE(entry.setRegistered(true), std::nullopt);
        QVERIFY(entry.isRegistered());

        const Run validation = run(QStringLiteral("desktop-file-validate"), {entry.filePath()});
        QVERIFY2(validation.exitCode == 0 && validation.output.trimmed().isEmpty(),
                 qPrintable(validation.output));
        if (!glibRunsIt) {
            QVERIFY(XdgAutostartEntry::execValue(program).contains(QStringLiteral("100%% %%f")));
            return;
        }
        const Run launch = run(QStringLiteral("gio"), {QStringLiteral("launch"), entry.filePath()});
        QVERIFY2(launch.exitCode == 0, qPrintable(launch.output));
        QTRY_VERIFY(QFileInfo(marker).size() > 0);
        QFile started(marker);
        QVERIFY(started.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(started.readAll()), program);
    }

    void entryIsTheApplication()
    {
        QTemporaryDir root;
        XdgAutostartEntry entry(root.filePath(QStringLiteral("autostart")),
                                QStringLiteral("/opt/vexlo/bin/vexlo"));
        QCOMPARE(entry.filePath(),
                 root.filePath(QStringLiteral("autostart/app.vexlo.Vexlo.desktop")));
        QCOMPARE(XdgAutostartEntry::entryText(QStringLiteral("/opt/vexlo/bin/vexlo")),
                 QByteArray("[Desktop Entry]\nType=Application\nName=Vexlo\n"
                            "Exec=/opt/vexlo/bin/vexlo\nIcon=app.vexlo.Vexlo\n"));
    }

    // Off removes the entry; removing a missing one is no failure.
    void offRemovesTheEntry()
    {
        QTemporaryDir root;
        XdgAutostartEntry entry(root.filePath(QStringLiteral("autostart")),
                                QStringLiteral("/usr/bin/vexlo"));
        QCOMPARE(entry.setRegistered(false), std::nullopt);
        QCOMPARE(entry.setRegistered(true), std::nullopt);
        QCOMPARE(entry.setRegistered(false), std::nullopt);
        QVERIFY(!entry.isRegistered());
        QVERIFY(!QFile::exists(entry.filePath()));
        QVERIFY(QDir(root.filePath(QStringLiteral("autostart"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestXdgAutostartEntry)
#include "TestXdgAutostartEntry.moc"
