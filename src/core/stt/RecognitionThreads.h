#pragma once

#include <QList>
#include <QString>

#include <functional>

// How many threads on-device recognition computes with: one per physical core that is idle now.
// whisper.cpp's default of four leaves most of a larger machine unused, and a second hardware
// thread of a core adds little to matrix work that already fills the core. More threads than
// idle cores is far worse than fewer: the workers meet at a barrier after every step, and the
// step waits for whichever worker the scheduler has put aside (on a machine with three times
// as much work as cores, 11 threads took 16 times as long as 4).
namespace RecognitionThreads {

// For this machine at this moment (from the one-minute load average). Cheap; any thread.
int count();

// The hardware this process may run on; read once.
struct Machine
{
    int cores = 1; // physical
    int logicalCpus = 1;
};
Machine machine();

// For `cores` physical cores with `logicalCpus` hardware threads of which `load` are busy: the
// share of the cores left idle, no fewer than whisper.cpp's four (or all cores, when fewer).
int forLoad(int cores, int logicalCpus, double load);

// The physical cores among `allowedCpus`: CPUs whose sibling lists ("0,8" or "0-1", as the
// kernel writes thread_siblings_list) are the same share one core. A CPU without a list counts
// as a core of its own.
int physicalCores(const QList<int> &allowedCpus, const std::function<QString(int cpu)> &siblingsOf);

} // namespace RecognitionThreads
