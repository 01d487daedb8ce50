/*
 * Carries log lines to standard error and the systemd journal. The Log functions test whether the
 * category is enabled and pass the text to Qt's logger, which calls messageHandler once install()
 * has run; until then Qt's own handler prints. messageHandler forms the line with formatLine,
 * writes it and sends it to the journal. Messages logged directly through Qt take the same way
 * from messageHandler on. The journal socket is opened when first needed and shared by all
 * threads.
 */
#include "support/Logging.h"

#include <QFile>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

namespace {

constexpr const char *journalSocketPath = "/run/systemd/journal/socket";

int journalPriority(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return LOG_DEBUG;
    case QtInfoMsg:
        return LOG_INFO;
    case QtWarningMsg:
        return LOG_WARNING;
    case QtCriticalMsg:
        return LOG_ERR;
    case QtFatalMsg:
        return LOG_CRIT;
    }
    return LOG_INFO;
}

// The journal's native protocol: one datagram of FIELD=value lines. Messages never contain a
// newline once formatted, so the simple form of the protocol is enough.
void sendToJournal(QtMsgType type, const QString &line)
{
    // Looked up once per process: a journal that appears after the first line is not noticed.
    static const bool available = QFile::exists(QString::fromLatin1(journalSocketPath));
    if (!available)
        return;
    // Stays open for the life of the process. It is not connected, so each sendto() names the
    // address.
    static const int socketDescriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socketDescriptor < 0)
        return;
    // The zeroed structure and a copy of at most one byte less than the field keep the path
    // terminated.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ::strncpy(address.sun_path, journalSocketPath, sizeof(address.sun_path) - 1);
    const QByteArray datagram = "PRIORITY=" + QByteArray::number(journalPriority(type))
            + "\nSYSLOG_IDENTIFIER=vexlo\nMESSAGE=" + line.toUtf8() + '\n';
    ::sendto(socketDescriptor, datagram.constData(), size_t(datagram.size()), MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr *>(&address), sizeof(address));
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString line = Log::formatLine(context.category, message);
    const QByteArray bytes = line.toUtf8() + '\n';
    // One write per line, so lines of different threads never interleave.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, bytes.constData(), size_t(bytes.size()));
    sendToJournal(type, line);
}

void logLine(QtMsgType type, const char *categoryName, const QString &text)
{
    // The category name travels in the message context and reaches messageHandler as
    // context.category.
    QMessageLogger logger(nullptr, 0, nullptr, categoryName);
    switch (type) {
    case QtDebugMsg:
        logger.debug().noquote().nospace() << text;
        break;
    case QtInfoMsg:
        logger.info().noquote().nospace() << text;
        break;
    case QtWarningMsg:
        logger.warning().noquote().nospace() << text;
        break;
    // Only QtCriticalMsg arrives here, from error().
    default:
        logger.critical().noquote().nospace() << text;
        break;
    }
}

} // namespace

namespace Log {

void install()
{
    qInstallMessageHandler(messageHandler);
}

QString formatLine(const char *categoryName, const QString &message)
{
    QString line = message;
    // A newline would split the line on standard error and begin a new field in the journal's
    // datagram.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // "default" is Qt's name for messages without a category and "qml" the one for console output
    // from QML.
    if (!categoryName || qstrcmp(categoryName, "default") == 0 || qstrcmp(categoryName, "qml") == 0)
        return line;
    // Qt's own categories keep a plain prefix: "qt.qpa.plugin" gives "qt.qpa.plugin: text".
    if (qstrncmp(categoryName, "qt.", 3) == 0)
        return QString::fromLatin1(categoryName) + QStringLiteral(": ") + line;
    return QLatin1Char('[') + QString::fromLatin1(categoryName) + QStringLiteral("] ") + line;
}

void info(const QLoggingCategory &category, const QString &text)
{
    // logLine hands on just the category's name, which QMessageLogger does not check against the
    // logging rules, so the filter has to be applied here.
    if (category.isInfoEnabled())
        logLine(QtInfoMsg, category.categoryName(), text);
}

void warning(const QLoggingCategory &category, const QString &text)
{
    if (category.isWarningEnabled())
        logLine(QtWarningMsg, category.categoryName(), text);
}

void error(const QLoggingCategory &category, const QString &text)
{
    if (category.isCriticalEnabled())
        logLine(QtCriticalMsg, category.categoryName(), text);
}

void debug(const QLoggingCategory &category, const QString &text)
{
    if (category.isDebugEnabled())
        logLine(QtDebugMsg, category.categoryName(), text);
}

void info(const QString &text)
{
    // formatLine adds no prefix for "default", and no category filter applies.
    logLine(QtInfoMsg, "default", text);
}

void warning(const QString &text)
{
    logLine(QtWarningMsg, "default", text);
}

} // namespace Log
