/*
 * Puts a test window with a selected word in front, then compares the desktop and the window's own
 * state against that starting point. `start` has to succeed first, as it finds the window id that
 * `disturbance` checks.
 */
#include "FrontApplication.h"

#include <QTest>

bool FrontApplication::start(DesktopWindows &desktop)
{
    TestWindow::Options options;
    options.text = QStringLiteral("Der markierte Satz bleibt markiert");
    // "Der " takes up 0 to 3, so the selection covers the nine characters from 4 on: "markierte".
    options.selectionStart = 4;
    options.selectionLength = int(selectedText.size());
    if (!desktop.isValid() || !m_application.start(options))
        return false;
    const QList<DesktopWindows::Window> windows =
            desktop.withTitle(options.title, m_application.processId());
    if (windows.size() != 1)
        return false;
    m_window = windows.first().id;
    return QTest::qWaitFor([&] { return desktop.activeWindow() == m_window; });
}

QString FrontApplication::disturbance(DesktopWindows &desktop) const
{
    if (desktop.activeWindow() != m_window)
        return QStringLiteral("another window is active");
    if (!desktop.contains(m_window, desktop.inputFocus()))
        return QStringLiteral("another window holds the keyboard focus");
    const QString selected = m_application.state().selectedText;
    if (selected != selectedText)
        return QStringLiteral("the selection is now \"%1\"").arg(selected);
    return {};
}
