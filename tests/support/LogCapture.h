#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

// Collects the log lines, formatted exactly as the application prints them ("[Vexlo.audio] …"),
// while it exists. Lines still reach the previous handler, so test output shows them too.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    bool contains(const QString &line) const; // an exact line
    int count(const QString &line) const;
    QStringList linesStartingWith(const QString &prefix) const;
    void clear();

    void append(const QString &line);

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};
