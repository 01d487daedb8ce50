#pragma once

#include "app/windows/DroppedWindows.h"

#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QRect>
#include <QUrl>
#include <QVariantAnimation>
#include <QVariantMap>

#include <functional>
#include <memory>

class QQmlComponent;
class QQmlEngine;
class X11FloatingWindow;

// The floating window of a selection assistant: at most one frameless panel titled "Vexlo Panel"
// that floats above the other applications without ever taking their focus, with a dark rounded
// backing, the assistant's QML content filling it, a height the content asks for, and the user
// free to drag it by its background. The host knows nothing of the assistants' states.
// Main thread only.
class FloatingPanelHost : public QObject
{
    Q_OBJECT
public:
    // What the three selection panels use.
    static constexpr qreal selectionPanelWidth = 480;
    static constexpr qreal selectionPanelCornerRadius = 22;
    static constexpr int selectionPanelBottomMargin = 142;

    // The content: a QML component made with the properties given for a height. It is made only
    // while the presenter lives; once it is gone the panel shows its backing alone.
    struct Content
    {
        QPointer<QObject> presenter;
        QUrl view;
        std::function<QVariantMap(qreal height)> properties;
    };

    FloatingPanelHost(qreal width, qreal cornerRadius, int bottomMargin, QObject *parent = nullptr);
    ~FloatingPanelHost() override;

    static QUrl windowView();

    // Objects every content sees by name (the container's shared objects).
    void setViewEnvironment(const QList<QQmlContext::PropertyPair> &objects);

    // Shows the panel with content of that height; true only when this call made the window. A
    // panel already shown keeps its place and its content unless the height changes (see
    // update()), and is raised.
    bool present(qreal height, Content content);
    // Nothing without a panel, for a height that is not finite and positive, or within half a
    // pixel of the current one. Otherwise the panel takes the new height, its bottom edge where
    // it was (also after a drag), and the content is made again once.
    void update(qreal height, bool animated);
    // Removes the panel; harmless without one. The next present() opens at the default place.
    void dismiss();

    bool isPresented() const { return !m_window.isNull(); }
    // The window and the current content's root item while presented, else null.
    QQuickView *window() const;
    QQuickItem *contentItem() const { return m_content; }
    // The panel's geometry as it is asked for (an animation may still be on its way there).
    QRect targetGeometry() const { return m_target; }
    qreal width() const { return m_width; }

private:
    void createWindow(qreal height);
    void buildContent();
    void setTarget(const QRect &geometry, bool animated);
    void resizeWindow(const QRect &geometry);

    const qreal m_width;
    const qreal m_cornerRadius;
    const int m_bottomMargin;
    QList<QQmlContext::PropertyPair> m_viewEnvironment;
    Content m_builder;
    qreal m_height = 0;
    QRect m_target;

    std::unique_ptr<QQmlEngine> m_engine;
    QPointer<QQuickView> m_window;
    QPointer<X11FloatingWindow> m_floating;
    QPointer<QQuickItem> m_content;
    QPointer<QVariantAnimation> m_animation;
    std::unique_ptr<QQmlComponent> m_component;
    DroppedWindows m_dropped;
};
