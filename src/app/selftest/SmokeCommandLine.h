#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// What the command-line self-tests share: how a flag and its value are found, how a line is
// written and how the process ends.
//
// A flag matches only an argument that equals it exactly; only its first occurrence counts, and
// its value is the argument right after it, taken literally even when it looks like a flag.
// Lines go to standard error, one write each, so they appear at once and in order; standard
// output is never used.
class SmokeCommandLine
{
public:
    SmokeCommandLine() = delete;

    // The process's arguments as it received them, the program path first.
    static QStringList processArguments(int argc, char *argv[]);

    static bool contains(const QStringList &arguments, const QString &flag);
    // None when the flag is absent or its first occurrence is the last argument.
    static std::optional<QString> value(const QString &flag, const QStringList &arguments);
    // The value of a flag that needs one: none when the flag is absent; when it has no value,
    // writes `missingLine` and ends the process with status 1.
    static std::optional<QString> requiredValue(const QString &flag, const QStringList &arguments,
                                                const QString &missingLine);

    // Writes the line and a line feed as UTF-8 to standard error in one write.
    static void writeLine(const QString &line);

    // Ends the process at once with the status: nothing else of the application runs.
    [[noreturn]] static void exitProcess(int status);

    using TimeStamp = std::chrono::system_clock::time_point;
    static TimeStamp now() { return std::chrono::system_clock::now(); }
    // The seconds since `start`, two decimals ("1.37").
    static QString secondsSince(TimeStamp start);
};
