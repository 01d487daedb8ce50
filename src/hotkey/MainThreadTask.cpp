#include "hotkey/MainThreadTask.h"

#include <QCoreApplication>

namespace {

// `work` is a parameter, so it lives in the coroutine frame until the task ends.
QCoro::Task<> run(std::function<QCoro::Task<>()> work)
{
    co_await work();
}

} // namespace

namespace MainThreadTask {

void start(std::function<QCoro::Task<>()> work)
{
    QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [work = std::move(work)]() mutable {
                // The task runs on by itself once it is dropped here.
                run(std::move(work));
            },
            Qt::QueuedConnection);
}

} // namespace MainThreadTask
