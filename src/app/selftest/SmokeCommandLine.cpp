/*
 * Finds flags by plain search through the argument list, writes result lines straight to the
 * standard error descriptor and ends the process. requiredValue joins the three steps for flags
 * that need a value. Lines bypass stdio buffering, which matters because _exit flushes no stdio
 * buffers and runs no destructors or exit handlers.
 */
#include "app/selftest/SmokeCommandLine.h"

#include <cerrno>
#include <unistd.h>

QStringList SmokeCommandLine::processArguments(int argc, char *argv[])
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

bool SmokeCommandLine::contains(const QStringList &arguments, const QString &flag)
{
    return arguments.contains(flag, Qt::CaseSensitive);
}

std::optional<QString> SmokeCommandLine::value(const QString &flag, const QStringList &arguments)
{
    const qsizetype index = arguments.indexOf(flag);
    // With three arguments and the flag at index 2, index + 1 is 3, which is not below the size,
    // so there is no value.
    if (index < 0 || index + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(index + 1);
}

std::optional<QString> SmokeCommandLine::requiredValue(const QString &flag,
                                                       const QStringList &arguments,
                                                       const QString &missingLine)
{
    if (!contains(arguments, flag))
        return std::nullopt;
    std::optional<QString> found = value(flag, arguments);
    if (!found) {
        writeLine(missingLine);
        exitProcess(1);
    }
    return found;
}

void SmokeCommandLine::writeLine(const QString &line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    const char *data = bytes.constData();
    size_t remaining = size_t(bytes.size());
    // One write; the loop only finishes a line the kernel took in part.
    while (remaining > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, remaining);
        if (written < 0) {
            // Interrupted before any byte was taken, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            // On any other error the rest of the line is dropped and the test carries on; callers
            // are not told.
            return;
        }
        data += written;
        remaining -= size_t(written);
    }
}

void SmokeCommandLine::exitProcess(int status)
{
    ::_exit(status);
}

QString SmokeCommandLine::secondsSince(TimeStamp start)
{
    const std::chrono::duration<double> elapsed = now() - start;
    return QString::asprintf("%.2f", elapsed.count());
}
