#include "QuickItems.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

QQuickItem *findBelow(QQuickItem *item, const QString &objectName)
{
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findBelow(child, objectName))
            return found;
    }
    return nullptr;
}

} // namespace

QQuickItem *QuickItems::find(QQuickWindow *window, const QString &objectName)
{
    return window ? findBelow(window->contentItem(), objectName) : nullptr;
}

bool QuickItems::click(QQuickWindow *window, const QString &objectName)
{
    QQuickItem *item = find(window, objectName);
    if (!item)
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    return true;
}
