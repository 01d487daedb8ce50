/*
 * Compares the caller's thread with the application object's and queues work to it; without a
 * QCoreApplication, isCurrent() is false and post() drops the work.
 */
#include "support/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace MainThread {

bool isCurrent()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void post(std::function<void()> work)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || !work)
        return;
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

} // namespace MainThread
