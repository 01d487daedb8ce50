#pragma once

#include <QString>

class QQuickItem;
class QQuickWindow;

// Finding and clicking the items of a Qt Quick window by objectName, also those a Repeater made.
namespace QuickItems {

QQuickItem *find(QQuickWindow *window, const QString &objectName);
// A left click at the item's centre, as the user gives it; false when there is no such item.
bool click(QQuickWindow *window, const QString &objectName);

} // namespace QuickItems
