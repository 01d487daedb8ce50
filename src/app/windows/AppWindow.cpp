/*
 * Sets up a QML window whose size is fixed before its content loads, and ties its lifetime to
 * being closed. loadRootView() is static so that views of other classes can use the same loading
 * and error logging.
 */
#include "app/windows/AppWindow.h"

#include "support/Logging.h"

#include <QCloseEvent>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcWindows, "Vexlo.windows")

AppWindow::AppWindow(QQmlEngine &engine, const QSize &contentSize, Qt::WindowFlags flags)
    : QQuickView(&engine, nullptr)
{
    setFlags(flags);
    setTitle(QStringLiteral("Vexlo"));
    setResizeMode(QQuickView::SizeRootObjectToView);
    // Sized before the content arrives, so the view does not shrink to an unsized root item.
    resize(contentSize);
}

bool AppWindow::load(const QUrl &rootView, const QList<QQmlContext::PropertyPair> &properties)
{
    return loadRootView(*this, rootView, properties);
}

bool AppWindow::loadRootView(QQuickView &view, const QUrl &rootView,
                             const QList<QQmlContext::PropertyPair> &properties)
{
    QQmlEngine &viewEngine = *view.engine();
    // Parented to the view, as is the component, so both last as long as the content that depends
    // on them.
    auto *context = new QQmlContext(viewEngine.rootContext(), &view);
    context->setContextProperties(properties);
    auto *component =
            new QQmlComponent(&viewEngine, rootView, QQmlComponent::PreferSynchronous, &view);
    // A component that is still loading is not ready either and counts as a failure, so the root
    // view must be loadable synchronously.
    QObject *root = component->isReady() ? component->create(context) : nullptr;
    if (!root) {
        Log::error(lcWindows,
                   QStringLiteral("The view %1 cannot be shown: %2")
                           .arg(rootView.toString(), component->errorString().trimmed()));
        return false;
    }
    view.setContent(rootView, component, root);
    return true;
}

void AppWindow::closeEvent(QCloseEvent *event)
{
    // The base class goes first because a handler may reject the close; the window then stays and
    // willClose() is not sent.
    QQuickView::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Sent before deletion is scheduled, so receivers can still use the window.
    Q_EMIT willClose();
    deleteLater();
}
