#pragma once

#include <QCoroTask>

#include <functional>

// Unstructured tasks on the main thread: each event that starts one gets a task of its own, which
// nobody awaits and nothing cancels.
namespace MainThreadTask {

// Runs `work` on the main thread after the current event has been handled. `work` may be a
// coroutine lambda with captures: it is kept until its task has finished.
void start(std::function<QCoro::Task<>()> work);

} // namespace MainThreadTask
