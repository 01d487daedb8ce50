#pragma once

#include <QList>
#include <QString>

class QQuickItem;
class QQuickWindow;

// Finding and clicking the items of a Qt Quick window by objectName, also those a Repeater made.
namespace QuickItems {

QQuickItem *find(QQuickWindow *window, const QString &objectName);
// Every item of that objectName, in the order of the item tree.
QList<QQuickItem *> findAll(QQuickWindow *window, const QString &objectName);
// A left click at the item's centre, as the user gives it; false when there is no such item.
bool click(QQuickWindow *window, const QString &objectName);
void click(QQuickWindow *window, QQuickItem *item);

} // namespace QuickItems
