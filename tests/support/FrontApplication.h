#pragma once

#include "DesktopWindows.h"
#include "TestWindow.h"

#include <QString>

// The application the user works in, for tests of windows that must leave it alone: a
// vexlo-test-window in front whose field holds a selection.
class FrontApplication
{
public:
    static inline const QString selectedText = QStringLiteral("markierte");

    // Starts it and waits until the window manager made it the active window.
    bool start(DesktopWindows &desktop);

    quint32 window() const { return m_window; }
    qint64 processId() const { return m_application.processId(); }

    // Empty while its window is active, holds the keyboard focus and keeps its selection; else
    // what changed.
    QString disturbance(DesktopWindows &desktop) const;

private:
    TestWindow m_application;
    quint32 m_window = 0;
};
