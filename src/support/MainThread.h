#pragma once

#include <functional>

// The application's main thread, where the system's main-actor work runs.
namespace MainThread {

bool isCurrent();
// Queues `work` to run on the main thread's event loop, also when called from it.
void post(std::function<void()> work);

} // namespace MainThread
