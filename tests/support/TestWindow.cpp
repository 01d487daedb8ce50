#include "TestWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {

QString reportPath(const QTemporaryDir &directory)
{
    return directory.filePath(QStringLiteral("text"));
}

} // namespace

TestWindow::TestWindow() = default;

TestWindow::~TestWindow()
{
    stop();
}

QString TestWindow::programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-test-window");
}

bool TestWindow::start(const Options &options)
{
    QStringList arguments = {QStringLiteral("--title"), options.title, QStringLiteral("--text"), options.text,
                             QStringLiteral("--report"), reportPath(m_directory)};
    if (options.selectionStart >= 0)
        arguments << QStringLiteral("--select")
                  << QStringLiteral("%1,%2").arg(options.selectionStart).arg(options.selectionLength);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(programPath(), arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(10000);
    QByteArray output;
    while (!deadline.hasExpired()) {
        if (m_process.waitForReadyRead(100))
            output += m_process.readAllStandardOutput();
        if (output.contains("READY"))
            return true;
        if (m_process.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

void TestWindow::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

qint64 TestWindow::processId() const
{
    return m_process.processId();
}

QString TestWindow::text() const
{
    QFile file(reportPath(m_directory));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool TestWindow::waitForText(const QString &expected, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (text() == expected)
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return text() == expected;
}
