#pragma once

#include <QList>
#include <QPointer>
#include <QQuickView>

// Windows taken off the screen whose deletion waits for the event loop: the request to drop
// one may come from a click inside it, which must be handled first. Those still left go with
// it, so it belongs before the engine their views were made in. Main thread.
class DroppedWindows
{
public:
    DroppedWindows() = default;
    DroppedWindows(const DroppedWindows &) = delete;
    DroppedWindows &operator=(const DroppedWindows &) = delete;
    ~DroppedWindows();

    // Hides the window now and deletes it later.
    void drop(QQuickView *window);

private:
    QList<QPointer<QQuickView>> m_windows;
};
