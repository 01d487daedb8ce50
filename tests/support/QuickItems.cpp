/*
 * Walks a window's visual item tree recursively from its content item and sends mouse clicks to
 * what it finds. The tree is read afresh on each lookup, so items created since the last call are
 * seen.
 */
#include "QuickItems.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// Depth first, the item itself before its children, so an outer match wins over one nested in it.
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

void collectBelow(QQuickItem *item, const QString &objectName, QList<QQuickItem *> &into)
{
    if (item->objectName() == objectName)
        into.append(item);
    for (QQuickItem *child : item->childItems())
        collectBelow(child, objectName, into);
}

} // namespace

QQuickItem *QuickItems::find(QQuickWindow *window, const QString &objectName)
{
    return window ? findBelow(window->contentItem(), objectName) : nullptr;
}

QList<QQuickItem *> QuickItems::findAll(QQuickWindow *window, const QString &objectName)
{
    QList<QQuickItem *> items;
    if (window)
        collectBelow(window->contentItem(), objectName, items);
    return items;
}

bool QuickItems::click(QQuickWindow *window, const QString &objectName)
{
    QQuickItem *item = find(window, objectName);
    if (!item)
        return false;
    click(window, item);
    return true;
}

void QuickItems::click(QQuickWindow *window, QQuickItem *item)
{
    // The click needs window coordinates: an 80 by 20 item at scene position (10, 30) has its
    // local centre (40, 10) mapped to (50, 40).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}
