#pragma once

#include <QList>
#include <QString>

#include <functional>

// How many threads on-device recognition computes with: one per physical core this process may
// run on. whisper.cpp's default of four leaves most of a larger machine idle, and a second
// hardware thread of a core adds little to matrix work that already fills the core.
namespace RecognitionThreads {

// Worked out once per process.
int count();

// The physical cores among `allowedCpus`: CPUs whose sibling lists ("0,8" or "0-1", as the
// kernel writes thread_siblings_list) are the same share one core. A CPU without a list counts
// as a core of its own.
int physicalCores(const QList<int> &allowedCpus, const std::function<QString(int cpu)> &siblingsOf);

} // namespace RecognitionThreads
