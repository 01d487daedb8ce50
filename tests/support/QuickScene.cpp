/*
 * Runs a single QML root item through its life: load() creates it, place() gives it a window, and
 * the find methods search its tree at either stage. The engine is made only after the QML types
 * are registered, and it outlives what it creates.
 */
#include "QuickScene.h"

#include "ui/QmlModule.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QTest>

namespace {

void collect(QQuickItem *item, const QString &objectName, QList<QQuickItem *> &into)
{
    if (item->objectName() == objectName)
        into.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, objectName, into);
}

} // namespace

QuickScene::QuickScene()
{
    QmlModule::registerTypes();
    m_engine = std::make_unique<QQmlEngine>();
}

QuickScene::~QuickScene()
{
    // Teardown runs from dependent to dependency: the root before the window that shows it, the
    // window before its render control, the engine last.
    m_root.reset();
    m_window.reset();
    m_control.reset();
    m_engine.reset();
}

QQuickItem *QuickScene::load(const QByteArray &qml)
{
    // The old root goes first, so after a failed load root() is null instead of stale.
    m_root.reset();
    QQmlComponent component(m_engine.get());
    component.setData(qml, QUrl(QStringLiteral("qrc:/QuickScene.qml")));
    m_root.reset(qobject_cast<QQuickItem *>(component.create()));
    m_error = m_root ? QString() : component.errorString();
    return m_root.get();
}

bool QuickScene::place(bool show)
{
    // Works once per scene: a second call returns false, as does a call without a root.
    if (!m_root || m_window)
        return false;
    if (show) {
        m_window = std::make_unique<QQuickWindow>();
        m_window->setTitle(QStringLiteral("Quick scene"));
    } else {
        m_control = std::make_unique<QQuickRenderControl>();
        m_window = std::make_unique<QQuickWindow>(m_control.get());
    }
    m_root->setParentItem(m_window->contentItem());
    // At least one pixel each way: a root of 0 by 40 gets a 1 by 40 window.
    const QSizeF size(std::max<qreal>(1, m_root->width()), std::max<qreal>(1, m_root->height()));
    m_window->resize(size.toSize());
    if (!show)
        return true;
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

QQuickItem *QuickScene::find(const QString &objectName, QQuickItem *from) const
{
    const QList<QQuickItem *> all = findAll(objectName, from);
    return all.isEmpty() ? nullptr : all.first();
}

QList<QQuickItem *> QuickScene::findAll(const QString &objectName, QQuickItem *from) const
{
    QList<QQuickItem *> found;
    if (QQuickItem *start = from ? from : m_root.get())
        collect(start, objectName, found);
    return found;
}
