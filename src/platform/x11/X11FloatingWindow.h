#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <functional>

class QWindow;

// Makes one window a floating panel: frameless, above the other windows on every desktop, out of
// task bars and pagers, and never taking the keyboard focus, so the application the user works
// in keeps its focus and its selection. Attach it before the window is first shown; it lives as
// a child of the window.
//
// Without a compositor the window cannot be translucent: it is cut to the visible shape the owner
// gives, so no corner shows black, and the owner leaves out outer glows (isTranslucent() is
// false). Without an X11 connection (a Wayland session) only Qt's window flags apply.
class X11FloatingWindow : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        // Managed by the window manager, which keeps it above and on every desktop. It always
        // takes the pointer: openbox's frame around it keeps a full input region.
        Managed,
        // Outside the window manager (override-redirect), so setClickThrough() lets the pointer
        // reach the window beneath. Raised again whenever it is shown or changes state, since a
        // managed window raised later would cover it.
        Unmanaged,
    };

    // The visible outline for a window size, in the window's own coordinates.
    using ShapeFunction = std::function<QRegion(const QSize &size)>;

    X11FloatingWindow(QWindow &window, Mode mode);
    ~X11FloatingWindow() override;

    QWindow &window() const { return m_window; }
    Mode mode() const { return m_mode; }

    // A compositor owned the screen when the window was made: the window has an alpha channel.
    bool isTranslucent() const { return m_translucent; }

    // Without a compositor the window's bounding shape follows this outline at every size;
    // with one it does nothing. Empty: the whole window.
    void setVisibleShape(ShapeFunction shape);
    static ShapeFunction roundedRectangle(qreal radius);

    // The pointer passes through to the window beneath (Unmanaged mode only); switched without
    // re-creating the window.
    void setClickThrough(bool clickThrough);
    bool isClickThrough() const { return m_clickThrough; }

    // Pressing where no control takes the press and moving drags the window. On by default.
    void setDraggable(bool draggable) { m_draggable = draggable; }

    // Shows the window without activating it (or only raises it when it is shown already).
    void show();
    void raise();

    // Puts the window at the bottom centre of the screen holding the active window, its bottom
    // edge `bottomMargin` above the screen's bottom.
    void moveToBottomCentre(int bottomMargin);
    // The screen holding the centre of the active window (_NET_ACTIVE_WINDOW), else the
    // primary one.
    static QRect activeScreenGeometry();

    // Whether a compositor owns the default screen now.
    static bool compositorActive();

Q_SIGNALS:
    // The user moved the window by dragging it.
    void dragged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyBeforeMapping();
    void applyInputShape();
    void applyVisibleShape();

    QWindow &m_window;
    Mode m_mode;
    bool m_x11 = false;
    bool m_translucent = false;
    bool m_clickThrough = false;
    bool m_draggable = true;
    ShapeFunction m_visibleShape;
    bool m_dragging = false;
    QPoint m_pressPosition;
    QPoint m_windowAtPress;
};
