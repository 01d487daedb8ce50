#pragma once

#include "platform/x11/X11WindowOutline.h"

#include <QObject>
#include <QPoint>
#include <QRect>

class QWindow;

// Makes one window a floating panel: frameless, above the other windows on every desktop, out of
// task bars and pagers, never taking the keyboard focus (so the application the user works in
// keeps its focus and its selection), and dragged by a press that none of its controls takes.
// Attach it after setting the window's clear colour and before the window is first shown; it
// lives as a child of the window. Over full-screen windows it shows only where the window manager
// lets windows kept above show.
//
// Without an X11 connection (a Wayland session) only Qt's window flags apply.
class X11FloatingWindow : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        // Managed by the window manager, which keeps it above and on every desktop. It always
        // takes the pointer: openbox's frame around it keeps its own input region.
        Managed,
        // Outside the window manager (override-redirect), so setClickThrough() lets the pointer
        // reach the window beneath. Raised again whenever it is shown or changes state, since a
        // managed window raised later would cover it.
        Unmanaged,
    };
    Q_ENUM(Mode)

    X11FloatingWindow(QWindow &window, Mode mode);
    ~X11FloatingWindow() override;

    QWindow &window() const { return m_window; }
    Mode mode() const { return m_mode; }

    // The window's outline where there is no compositor (see X11WindowOutline): isTranslucent()
    // says whether glows may be drawn, setOutline() gives the visible shape.
    X11WindowOutline &outline() const { return *m_outline; }

    // The pointer passes through to the window beneath; switched without re-creating the
    // window. Unmanaged mode only: a managed window always takes the pointer.
    void setClickThrough(bool clickThrough);
    bool isClickThrough() const { return m_clickThrough; }

    // Shows the window without activating it (or only raises it when it is shown already).
    void show();
    void raise();

    // Puts the window at the bottom centre of the screen holding the active window, its bottom
    // edge `bottomMargin` above the screen's bottom.
    void moveToBottomCentre(int bottomMargin);
    // The screen holding the centre of the active window (_NET_ACTIVE_WINDOW), else the
    // primary one.
    static QRect activeScreenGeometry();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyBeforeMapping();
    void applyInputShape();

    QWindow &m_window;
    Mode m_mode;
    X11WindowOutline *m_outline;
    bool m_x11 = false;
    bool m_clickThrough = false;
    bool m_dragging = false;
    QPoint m_pressPosition;
    QPoint m_windowAtPress;
};
