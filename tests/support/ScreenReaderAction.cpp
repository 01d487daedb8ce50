/*
 * Starts a helper process aimed at this process's own id and collects its output while events keep
 * being handled here.
 */
#include "ScreenReaderAction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

QString ScreenReaderAction::run(const QString &name, const QString &action)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-atspi-action"),
                  {QStringLiteral("--pid"), QString::number(QCoreApplication::applicationPid()),
                   QStringLiteral("--name"), name, QStringLiteral("--action"), action});
    // Our own event loop answers the other process's calls while it runs.
    QDeadlineTimer deadline(20000);
    // A helper that cannot start ends the loop at once; after 20 seconds the text printed so far
    // is returned.
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    QCoreApplication::processEvents();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
