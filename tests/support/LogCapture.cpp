/*
 * Routes Qt's log messages through one process-wide handler into the live capture, then on to the
 * handler that was installed before. `captureMutex` guards which capture is active, while each
 * capture's own mutex guards its lines, since messages may come from several threads.
 */
#include "LogCapture.h"

#include "support/Logging.h"

#include <QMutexLocker>

namespace {

QMutex captureMutex;
// One slot each for the capture and the handler before it, so captures must not overlap.
LogCapture *activeCapture = nullptr;
QtMessageHandler previousHandler = nullptr;

void captureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&captureMutex);
        if (activeCapture)
            activeCapture->append(Log::formatLine(context.category, message));
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

LogCapture::LogCapture()
{
    // A message from another thread waits for this lock, so it finds `previousHandler` stored.
    QMutexLocker locker(&captureMutex);
    activeCapture = this;
    previousHandler = qInstallMessageHandler(captureHandler);
}

LogCapture::~LogCapture()
{
    // Under the lock no append can still be running on this object when it goes away.
    QMutexLocker locker(&captureMutex);
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    activeCapture = nullptr;
}

QStringList LogCapture::lines() const
{
    QMutexLocker locker(&m_mutex);
    return m_lines;
}

bool LogCapture::contains(const QString &line) const
{
    return count(line) > 0;
}

int LogCapture::count(const QString &line) const
{
    QMutexLocker locker(&m_mutex);
    return int(m_lines.count(line));
}

QStringList LogCapture::linesStartingWith(const QString &prefix) const
{
    QMutexLocker locker(&m_mutex);
    QStringList result;
    for (const QString &line : m_lines) {
        if (line.startsWith(prefix))
            result.append(line);
    }
    return result;
}

void LogCapture::clear()
{
    QMutexLocker locker(&m_mutex);
    m_lines.clear();
}

void LogCapture::append(const QString &line)
{
    QMutexLocker locker(&m_mutex);
    m_lines.append(line);
}
