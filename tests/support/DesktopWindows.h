#pragma once

#include <QList>
#include <QRect>
#include <QString>

// What the window manager of the test session reports about the managed windows, read over a
// connection of our own to the X server, and the requests a user makes of it.
class DesktopWindows
{
public:
    struct Window
    {
        quint32 id = 0;
        QString title; // _NET_WM_NAME
        qint64 processId = -1; // _NET_WM_PID
    };

    DesktopWindows();
    ~DesktopWindows();
    DesktopWindows(const DesktopWindows &) = delete;
    DesktopWindows &operator=(const DesktopWindows &) = delete;

    bool isValid() const;

    // The managed, mapped top-level windows (_NET_CLIENT_LIST), optionally of one process only.
    QList<Window> clients(qint64 processId = -1);
    QList<Window> withTitle(const QString &title, qint64 processId = -1);
    quint32 activeWindow(); // _NET_ACTIVE_WINDOW; 0: none
    // The window's content rectangle on the root window.
    QRect geometry(quint32 window);

    // Asks the window manager to close the window, as its close button does (_NET_CLOSE_WINDOW).
    void requestClose(quint32 window);
    // Asks the window manager to activate the window, as a pager does.
    void requestActivation(quint32 window);

private:
    struct Private;
    Private *d;
};
