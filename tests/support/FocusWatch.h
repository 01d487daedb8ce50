#pragma once

#include "DesktopWindows.h"

#include <QString>
#include <QTest>

#include <functional>

// Waits while another application's window must stay the active one (a floating panel never
// takes the focus): remembers the first other window that became active.
class FocusWatch
{
public:
    FocusWatch(DesktopWindows &desktop, quint32 window) : m_desktop(desktop), m_window(window) { }

    bool waitFor(const std::function<bool()> &done, int timeoutMs)
    {
        return QTest::qWaitFor(
                [&] {
                    const quint32 active = m_desktop.activeWindow();
                    if (active != m_window && m_lost.isEmpty())
                        m_lost = QStringLiteral("window 0x%1 became active").arg(active, 0, 16);
                    return done();
                },
                timeoutMs);
    }

    // Empty while the window has stayed active.
    QString lost() const { return m_lost; }

private:
    DesktopWindows &m_desktop;
    quint32 m_window;
    QString m_lost;
};
