#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>

#include <optional>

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
    // The mapped top-level windows outside the window manager (override-redirect) with that
    // title, optionally of one process only.
    QList<Window> unmanagedWithTitle(const QString &title, qint64 processId = -1);
    quint32 activeWindow(); // _NET_ACTIVE_WINDOW; 0: none
    // The window's content rectangle on the root window.
    QRect geometry(quint32 window);

    // How a window asks to be treated: the names in _NET_WM_STATE, _NET_WM_DESKTOP, the input
    // field of WM_HINTS (none without the hint) and the names in WM_PROTOCOLS.
    QStringList states(quint32 window);
    std::optional<quint32> desktop(quint32 window);
    std::optional<bool> acceptsInput(quint32 window);
    QStringList protocols(quint32 window);
    bool isOverrideRedirect(quint32 window);
    // Bits per pixel of the window's visual (32: it has an alpha channel).
    int depth(quint32 window);
    // The window's bounding shape in its own coordinates; none when it is not shaped.
    std::optional<QRegion> boundingShape(quint32 window);
    // The deepest window under the pointer, as the server picks it (input shapes count).
    quint32 windowUnderPointer();
    // Whether `ancestor` is the window or holds it (a frame holds its client).
    bool contains(quint32 ancestor, quint32 window);
    // The window holding the keyboard focus.
    quint32 inputFocus();

    // The pointer as a user moves it, through the XTest extension; each call returns once the
    // server has handled it.
    void movePointer(const QPoint &position);
    void click(const QPoint &position);
    void drag(const QPoint &from, const QPoint &to);

    // Asks the window manager to close the window, as its close button does (_NET_CLOSE_WINDOW).
    void requestClose(quint32 window);
    // Asks the window manager to activate the window, as a pager does.
    void requestActivation(quint32 window);

private:
    struct Private;
    Private *d;
};
