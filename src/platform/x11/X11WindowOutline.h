#pragma once

#include <QObject>
#include <QRegion>
#include <QSize>

#include <functional>

class QWindow;

// Gives a frameless window a shape other than a rectangle on any X11 desktop. With a compositor
// the window gets an alpha channel and draws its own transparent corners (and glows); without
// one it cannot be translucent, so its bounding shape is cut to the outline at every size and no
// corner shows black (outer glows are then left out: isTranslucent() is false). Without X11 it
// does nothing. Attach it after setting the window's clear colour and before the window is first
// shown; it lives as a child of the window.
class X11WindowOutline : public QObject
{
    Q_OBJECT
public:
    // The visible outline for a window size, in the window's own coordinates.
    using ShapeFunction = std::function<QRegion(const QSize &size)>;

    explicit X11WindowOutline(QWindow &window, ShapeFunction outline = {});

    // A compositor owned the screen when the window was made.
    bool isTranslucent() const { return m_translucent; }

    // Empty: the whole window.
    void setOutline(ShapeFunction outline);
    static ShapeFunction roundedRectangle(qreal radius);

    // Asks for an alpha channel only where a compositor blends it. Called again right before
    // the window is made, as Qt Quick asks for one whenever its clear colour is transparent.
    void prepareSurface();

    // Whether a compositor owns the default screen now (_NET_WM_CM_S<n> has an owner).
    static bool compositorActive();

private:
    void apply();

    QWindow &m_window;
    bool m_x11 = false;
    bool m_translucent = false;
    ShapeFunction m_outline;
};
