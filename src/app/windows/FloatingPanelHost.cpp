/*
 * Keeps one panel window and rebuilds its content whenever an accepted height arrives. present()
 * stores the content description, then either creates the window or passes the height to update();
 * both ways lead through resizeWindow() and buildContent(). m_height holds the last accepted
 * height and m_target the geometry being aimed for, which can be ahead of the window during an
 * animation. dismiss() clears this state and hands the window to m_dropped, while the engine and
 * the compiled component stay for the next present().
 */
#include "app/windows/FloatingPanelHost.h"

#include "app/windows/AppWindow.h"
#include "platform/x11/X11FloatingWindow.h"
#include "support/Logging.h"

#include <QEasingCurve>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QVariantAnimation>

#include <cmath>

Q_LOGGING_CATEGORY(lcPanel, "Vexlo.panel")

namespace {

constexpr int resizeDurationMs = 200;
// Changes this small would only make the window work for nothing.
constexpr qreal ignoredHeightChange = 0.5;

// Tests isfinite as well because infinity would pass the comparison with zero.
bool isUsableHeight(qreal height)
{
    return std::isfinite(height) && height > 0;
}

} // namespace

FloatingPanelHost::FloatingPanelHost(qreal width, qreal cornerRadius, int bottomMargin,
                                     QObject *parent)
    : QObject(parent), m_width(width), m_cornerRadius(cornerRadius), m_bottomMargin(bottomMargin)
{ }

FloatingPanelHost::~FloatingPanelHost()
{
    // The windows go before the engine their views were made in (the dropped ones, and the
    // component, with the members).
    delete m_animation;
    delete m_window;
}

QUrl FloatingPanelHost::windowView()
{
    return QUrl(QStringLiteral("qrc:/Vexlo/overlays/FloatingPanelWindow.qml"));
}

void FloatingPanelHost::setViewEnvironment(const QList<QQmlContext::PropertyPair> &objects)
{
    m_viewEnvironment = objects;
}

QQuickView *FloatingPanelHost::window() const
{
    return m_window;
}

bool FloatingPanelHost::present(qreal height, Content content)
{
    // Replaced even when the panel is already open, but it takes effect only at the next
    // buildContent(); with an unchanged height the old content stays visible.
    m_builder = std::move(content);
    if (m_window) {
        update(height, false);
        m_floating->raise();
        return false;
    }
    if (!isUsableHeight(height)) {
        Log::warning(lcPanel, QStringLiteral("A panel cannot open %1 high").arg(height));
        return false;
    }
    createWindow(height);
    return !m_window.isNull();
}

void FloatingPanelHost::createWindow(qreal height)
{
    if (!m_engine)
        m_engine = std::make_unique<QQmlEngine>();
    auto *view = new QQuickView(m_engine.get(), nullptr);
    view->setTitle(QStringLiteral("Vexlo Panel"));
    view->setColor(Qt::transparent);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    auto *floating = new X11FloatingWindow(*view, X11FloatingWindow::Mode::Managed);
    floating->outline().setOutline(X11WindowOutline::roundedRectangle(m_cornerRadius));
    // On failure m_window is still null, so present() returns false and a later call can try
    // again.
    if (!AppWindow::loadRootView(*view, windowView(), {})) {
        delete view;
        return;
    }
    view->rootObject()->setProperty("cornerRadius", m_cornerRadius);
    // Has to be set before resizeWindow() and buildContent(), which both work on m_window.
    m_window = view;
    m_floating = floating;
    m_height = height;
    resizeWindow(QRect(QPoint(), QSize(qRound(m_width), qRound(height))));
    floating->moveToBottomCentre(m_bottomMargin);
    // Read back from the view because moveToBottomCentre() chose the position.
    m_target = QRect(view->position(), view->size());
    floating->show();
    // Made once the window is shown: controls made in a hidden window have been seen to report
    // an empty rectangle over AT-SPI.
    buildContent();
}

void FloatingPanelHost::update(qreal height, bool animated)
{
    // Compared with the last accepted height, so small steps add up: from 300, a request for 300.4
    // is ignored, but a following 300.8 is applied.
    if (!m_window || !isUsableHeight(height) || std::abs(height - m_height) <= ignoredHeightChange)
        return;
    m_height = height;
    // The bottom edge stays, wherever the user dragged the panel.
    const QRect current = m_animation ? m_target : m_window->geometry();
    const int newHeight = qRound(height);
    // With y 500 and height 300 the bottom edge is at 800; a new height of 200 gives y 600 and the
    // same edge.
    setTarget(QRect(current.x(), current.y() + current.height() - newHeight, qRound(m_width),
                    newHeight),
              animated);
    buildContent();
}

void FloatingPanelHost::setTarget(const QRect &geometry, bool animated)
{
    // Ends a resize still under way, so two animations never drive the window together; a new one
    // starts from the geometry reached so far.
    delete m_animation;
    m_target = geometry;
    if (!animated) {
        resizeWindow(geometry);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(m_window->geometry());
    animation->setEndValue(geometry);
    animation->setDuration(resizeDurationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_window)
            resizeWindow(value.toRect());
    });
    m_animation = animation;
    // The animation deletes itself when done, which empties m_animation; update() then measures
    // from the real geometry again and so respects a drag.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FloatingPanelHost::resizeWindow(const QRect &geometry)
{
    m_window->setGeometry(geometry);
    // The view follows once the window system confirms; the content is sized at once.
    m_window->rootObject()->setSize(geometry.size());
}

// Replaces the content item with a new one made for m_height, which must therefore be set
// beforehand. Without a living presenter, or when the view fails to load, an empty item takes its
// place, so contentArea still gets a child.
void FloatingPanelHost::buildContent()
{
    auto *area = m_window->rootObject()->property("contentArea").value<QQuickItem *>();
    if (m_content) {
        // It may be the content that asked for the change, from one of its own handlers.
        m_content->setVisible(false);
        m_content->setParentItem(nullptr);
        m_content->deleteLater();
    }
    QQuickItem *item = nullptr;
    if (m_builder.presenter && !m_builder.view.isEmpty()) {
        // The component is kept while the URL stays the same, so a height change creates a new
        // item without loading the QML again.
        if (!m_component || m_component->url() != m_builder.view)
            m_component = std::make_unique<QQmlComponent>(m_engine.get(), m_builder.view,
                                                          QQmlComponent::PreferSynchronous);
        auto *context = new QQmlContext(m_engine->rootContext());
        context->setContextProperties(m_viewEnvironment);
        const QVariantMap properties =
                m_builder.properties ? m_builder.properties(m_height) : QVariantMap();
        QObject *object = m_component->isReady()
                ? m_component->createWithInitialProperties(properties, context)
                : nullptr;
        item = qobject_cast<QQuickItem *>(object);
        if (!item) {
            Log::error(
                    lcPanel,
                    QStringLiteral("The panel content %1 cannot be shown: %2")
                            .arg(m_builder.view.toString(), m_component->errorString().trimmed()));
            // The object may exist and yet not be a QQuickItem; nothing owns it or the context at
            // this point, so both are deleted here.
            delete object;
            delete context;
        } else {
            // The context must live as long as the item's bindings and is deleted with it.
            context->setParent(item);
        }
    }
    if (!item)
        item = new QQuickItem;
    // Keeps the JavaScript garbage collector from deleting the item; its parent, the content area,
    // owns it.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParentItem(area);
    item->setParent(area);
    item->setSize(area->size());
    const auto follow = [item, area] { item->setSize(area->size()); };
    // With the item as the receiver, the connection ends when the item is deleted, so replaced
    // content leaves no callback behind.
    connect(area, &QQuickItem::widthChanged, item, follow);
    connect(area, &QQuickItem::heightChanged, item, follow);
    m_content = item;
}

void FloatingPanelHost::dismiss()
{
    delete m_animation;
    m_builder = {};
    m_content = nullptr;
    m_target = {};
    m_height = 0;
    if (!m_window)
        return;
    // Possibly from a click inside it: the window goes once that click is handled.
    QQuickView *window = m_window;
    // Cleared before the drop, so isPresented() is false at once and present() can open a new
    // window while the old one awaits deletion.
    m_window = nullptr;
    m_dropped.drop(window);
}
