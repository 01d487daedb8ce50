#pragma once

#include "permissions/ActiveApplicationReading.h"

#include <QSet>
#include <QString>

// Is the frontmost application a known terminal with the Claude Code assistant running below it?
// Also owns the list of terminals, which text injection keeps away from accessibility insertion.
class ClaudeCodeDetector
{
public:
    ClaudeCodeDetector() = delete;

    static const QSet<QString> &terminalBundleIDs();

    // The answer is kept for 5 seconds, for whatever application is in front then. Any thread.
    static bool isClaudeCodeActive(const ActiveApplicationReading &activeApp);

    // Whether a process named "claude" (or "claude-…") descends from parentPid in a listing of
    // "ps -axo pid,ppid,comm".
    static bool parseHasClaudeDescendant(const QString &psOutput, qint32 parentPid);

private:
    static bool computeFresh(const ActiveApplicationReading &activeApp);
    static QString runPS();
};
