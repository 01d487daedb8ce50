/*
 * Tracks hidden windows weakly until the event loop deletes them.
 */
#include "app/windows/DroppedWindows.h"

DroppedWindows::~DroppedWindows()
{
    for (const QPointer<QQuickView> &window : std::as_const(m_windows))
        delete window;
}

void DroppedWindows::drop(QQuickView *window)
{
    window->hide();
    window->deleteLater();
    // Drops entries whose windows are already gone, which read as null.
    m_windows.removeAll(nullptr);
    m_windows.append(window);
}
