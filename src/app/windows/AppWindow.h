#pragma once

#include <QQmlContext>
#include <QQuickView>

class QQmlEngine;

// One of the application's ordinary windows: a decorated top-level window titled "Vexlo" whose
// content is a QML root view sized to the window. Closing it deletes it (later), so a weak
// reference to it empties once it is closed.
class AppWindow : public QQuickView
{
    Q_OBJECT
public:
    AppWindow(QQmlEngine &engine, const QSize &contentSize, Qt::WindowFlags flags);

    // Builds the root view in a context of its own holding these names; false (logged) when the
    // view cannot be built.
    bool load(const QUrl &rootView, const QList<QQmlContext::PropertyPair> &properties);
    // The same for any view on an engine.
    static bool loadRootView(QQuickView &view, const QUrl &rootView,
                             const QList<QQmlContext::PropertyPair> &properties);

Q_SIGNALS:
    // The window is about to close, whoever closed it.
    void willClose();

protected:
    void closeEvent(QCloseEvent *event) override;
};
