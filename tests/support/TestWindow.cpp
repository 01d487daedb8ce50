/*
 * Runs the test window as a child process and talks to it over two channels. Commands and their
 * confirmations go through standard input and output, while the field's content comes back through
 * two files in a temporary directory, which text() and state() read afresh at each call. start()
 * has to succeed before command() can, and both share m_output, the output received but not yet
 * consumed. The waiting methods poll against a deadline and report a timeout as false.
 */
#include "TestWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

QString reportPath(const QTemporaryDir &directory)
{
    return directory.filePath(QStringLiteral("text"));
}

QString statePath(const QTemporaryDir &directory)
{
    return directory.filePath(QStringLiteral("state.json"));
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
    QStringList arguments = {QStringLiteral("--title"),  options.title,
                             QStringLiteral("--text"),   options.text,
                             QStringLiteral("--report"), reportPath(m_directory),
                             QStringLiteral("--state"),  statePath(m_directory)};
    // The default of -1 means no selection is requested; 0 is a valid start, so {0, 3} is passed
    // as "--select 0,3".
    if (options.selectionStart >= 0)
        arguments
                << QStringLiteral("--select")
                << QStringLiteral("%1,%2").arg(options.selectionStart).arg(options.selectionLength);
    if (options.textArea)
        arguments << QStringLiteral("--area");
    if (!options.wmClass.isEmpty())
        arguments << QStringLiteral("--wm-class") << options.wmClass;
    for (auto property = options.properties.cbegin(); property != options.properties.cend();
         ++property)
        arguments << QStringLiteral("--property")
                  << property.key() + QLatin1Char('=') + property.value();
    if (options.terminalKeys)
        arguments << QStringLiteral("--terminal-keys");
    if (options.terminalRole)
        arguments << QStringLiteral("--terminal-role");
    if (options.password)
        arguments << QStringLiteral("--password");
    // Tests whether a value is set, not the value itself: 0 and negative delays are passed on too.
    // Joined with "=", a value such as -1 can't be taken for an option of its own.
    if (options.pasteDelayMs)
        arguments << QStringLiteral("--paste-delay=%1").arg(*options.pasteDelayMs);
    // Has to come last: everything after "--" belongs to the child's command line, even words that
    // look like options.
    if (!options.childCommand.isEmpty())
        arguments << QStringLiteral("--") << options.childCommand;
    // The window's error output goes straight to the test's own, so standard output carries just
    // the lines that are parsed here.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString program = options.gtk
            ? QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-gtk-test-window")
            : programPath();
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(10000);
    m_output.clear();
    while (!deadline.hasExpired()) {
        if (m_process.waitForReadyRead(100))
            m_output += m_process.readAllStandardOutput();
        // Searches the gathered output because a pipe may deliver the line in pieces. The 6 is the
        // length of "READY\n"; whatever follows it is kept for command().
        if (m_output.contains("READY\n")) {
            m_output.remove(0, m_output.indexOf("READY\n") + 6);
            return true;
        }
        if (m_process.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

TestWindow::Options TestWindow::allSelected(const QString &text)
{
    Options options;
    options.text = text;
    options.selectionStart = 0;
    // Counts UTF-16 units, not visible characters: "a" followed by one emoji outside the basic
    // plane gives 3.
    options.selectionLength = int(text.size());
    return options;
}

void TestWindow::stop()
{
    // Makes a repeated stop() harmless, such as an explicit one followed by the destructor's.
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
    // A report that can't be opened reads as empty text, the same as an empty field.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

TestWindow::State TestWindow::state() const
{
    QFile file(statePath(m_directory));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // The nanoseconds travel as a string since a JSON number is read as a double, which is exact
    // only up to 2^53. A missing value becomes 0, the clock's epoch.
    const qint64 changedAt = object.value(QStringLiteral("textChangedAt")).toString().toLongLong();
    return {object.value(QStringLiteral("text")).toString(),
            object.value(QStringLiteral("cursor")).toInt(-1),
            object.value(QStringLiteral("selectedText")).toString(),
            object.value(QStringLiteral("keyPresses")).toInt(),
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(changedAt))};
}

bool TestWindow::command(const QString &line, int timeoutMs)
{
    if (m_process.state() != QProcess::Running)
        return false;
    // The confirmation repeats only the first word: "name 1 2" is answered by "OK name".
    const QByteArray answer = "OK " + line.section(QLatin1Char(' '), 0, 0).toUtf8() + '\n';
    m_process.write(line.toUtf8() + '\n');
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        m_output += m_process.readAllStandardOutput();
        if (const qsizetype found = m_output.indexOf(answer); found >= 0) {
            // Drops the confirmation and all output before it, so the same command sent again
            // waits for a new one.
            m_output.remove(0, found + answer.size());
            return true;
        }
        // QProcess only buffers in write(); the event loop sends the line and takes in the answer.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return false;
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
    // One last look, for text that arrived during the final sleep.
    return text() == expected;
}
