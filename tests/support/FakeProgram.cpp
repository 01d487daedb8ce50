/*
 * Builds a shell script from stored settings and later reads back what its runs left on disk. The
 * setters change members alone, so install() has to follow them for a change to reach the script.
 * When run, the script writes its records beside itself, runs the custom lines, sleeps if told to
 * and then answers. The getters read those record files afresh at each call, and a missing file
 * reads as empty.
 */
#include "FakeProgram.h"

#include <QDir>
#include <QFile>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A single quote cannot be escaped inside single quotes, so it closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
QString shellQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

FakeProgram::FakeProgram(const QString &folder, const QString &name) : m_folder(folder), m_name(name) { }

void FakeProgram::setStandardOutput(const QByteArray &bytes)
{
    m_standardOutput = bytes;
}

void FakeProgram::setStandardError(const QByteArray &bytes)
{
    m_standardError = bytes;
}

void FakeProgram::setExitCode(int code)
{
    m_exitCode = code;
}

void FakeProgram::setSleepSeconds(double seconds)
{
    m_sleepSeconds = seconds;
}

void FakeProgram::setRecordStandardInput(bool record)
{
    m_recordStandardInput = record;
}

void FakeProgram::setScript(const QString &lines)
{
    m_script = lines;
}

bool FakeProgram::install()
{
    QDir().mkpath(m_folder);
    if (!writeFile(recordPath(QStringLiteral(".stdout")), m_standardOutput)
        || !writeFile(recordPath(QStringLiteral(".stderr")), m_standardError))
        return false;
    // Installing again starts the run count and the arguments from nothing.
    QFile::remove(recordPath(QStringLiteral(".args")));
    QFile::remove(recordPath(QStringLiteral(".runs")));
    // The quoted path without a suffix. The script appends suffixes outside the quotes, as in
    // '/tmp/x/.codex'.args, which the shell reads as one word.
    const QString base = shellQuote(recordPath(QString()));
    QString script = QStringLiteral("#!/bin/sh\n");
    // Exported so that programs started by the custom lines see the folder too.
    script += QStringLiteral("FAKE_DIR=%1\nexport FAKE_DIR\n").arg(shellQuote(m_folder));
    // Arguments separated by NUL bytes, so any argument text survives.
    script += QStringLiteral(": > %1.args\nfor argument in \"$@\"; do printf '%s\\0' \"$argument\" >> %1.args; done\n").arg(base);
    // The arguments file is emptied at each run, but the runs file grows by a line, which is what
    // runCount() counts.
    script += QStringLiteral("pwd > %1.cwd\necho run >> %1.runs\n").arg(base);
    if (m_recordStandardInput)
        script += QStringLiteral("cat > %1.stdin\n").arg(base);
    // The lines run in the same shell, so an exit among them skips the delay and the answer.
    if (!m_script.isEmpty())
        script += m_script + QLatin1Char('\n');
    if (m_sleepSeconds > 0)
        script += QStringLiteral("sleep %1\n").arg(m_sleepSeconds);
    // The answers are copied from files rather than written into the script, so their bytes need
    // no quoting.
    script += QStringLiteral("cat %1.stdout\ncat %1.stderr >&2\nexit %2\n").arg(base).arg(m_exitCode);
    if (!writeFile(path(), script.toUtf8()))
        return false;
    return QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                 | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                 | QFile::ExeOther);
}

QString FakeProgram::path() const
{
    return m_folder + QLatin1Char('/') + m_name;
}

bool FakeProgram::wasRun() const
{
    return runCount() > 0;
}

int FakeProgram::runCount() const
{
    return int(readFile(recordPath(QStringLiteral(".runs"))).count('\n'));
}

QStringList FakeProgram::arguments() const
{
    const QByteArray bytes = readFile(recordPath(QStringLiteral(".args")));
    QStringList result;
    // An empty file means a run without arguments, or no run at all. A single empty argument
    // leaves one NUL byte and gives a list with one empty string.
    if (bytes.isEmpty())
        return result;
    // Each argument ends in NUL, so the last one is cut off before splitting: "a\0b\0" gives "a"
    // and "b", with no empty third entry.
    const QList<QByteArray> parts = bytes.chopped(1).split('\0');
    for (const QByteArray &part : parts)
        result.append(QString::fromUtf8(part));
    return result;
}

QByteArray FakeProgram::standardInput() const
{
    return readFile(recordPath(QStringLiteral(".stdin")));
}

QString FakeProgram::workingDirectory() const
{
    return QString::fromUtf8(readFile(recordPath(QStringLiteral(".cwd")))).trimmed();
}

QString FakeProgram::recordPath(const QString &suffix) const
{
    return m_folder + QStringLiteral("/.") + m_name + suffix;
}
