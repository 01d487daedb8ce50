/*
 * Works out how many threads recognition should use from the CPUs this process may run on, the
 * cores they share and the current system load. The hardware is read once and kept; the load is
 * read anew on each count, and forLoad combines the two.
 */
#include "core/stt/RecognitionThreads.h"

#include <QFile>
#include <QSet>
#include <QThread>

#include <cmath>
#include <cstdlib>
#include <sched.h>

namespace {

QList<int> allowedCpus()
{
    QList<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    // An empty list makes machine() fall back to Qt's thread count for both of its figures.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            cpus << cpu;
    }
    return cpus;
}

QString siblingsFromSysfs(int cpu)
{
    QFile file(
            QStringLiteral("/sys/devices/system/cpu/cpu%1/topology/thread_siblings_list").arg(cpu));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll()).trimmed();
}

} // namespace

int RecognitionThreads::physicalCores(const QList<int> &allowedCpus,
                                      const std::function<QString(int cpu)> &siblingsOf)
{
    QSet<QString> cores;
    for (const int cpu : allowedCpus) {
        const QString siblings = siblingsOf(cpu);
        // CPUs 0 and 8 that both report "0,8" add one entry. The "cpu 3" form cannot equal a
        // kernel list, so such a CPU counts alone.
        cores.insert(siblings.isEmpty() ? QStringLiteral("cpu %1").arg(cpu) : siblings);
    }
    return int(cores.size());
}

int RecognitionThreads::forLoad(int cores, int logicalCpus, double load)
{
    cores = std::max(cores, 1);
    logicalCpus = std::max(logicalCpus, cores);
    // With 8 cores, 16 CPUs and a load of 4, the idle share is 0.75, giving 6 threads; at a load
    // of 16 it is 0 and the floor of 4 applies.
    const double idleShare = std::clamp((logicalCpus - load) / logicalCpus, 0.0, 1.0);
    const int idleCores = int(std::lround(cores * idleShare));
    return std::clamp(idleCores, std::min(4, cores), cores);
}

RecognitionThreads::Machine RecognitionThreads::machine()
{
    static const Machine found = [] {
        const QList<int> cpus = allowedCpus();
        Machine machine;
        machine.logicalCpus =
                cpus.isEmpty() ? std::max(QThread::idealThreadCount(), 1) : int(cpus.size());
        const int cores = physicalCores(cpus, &siblingsFromSysfs);
        machine.cores = cores > 0 ? cores : machine.logicalCpus;
        return machine;
    }();
    return found;
}

int RecognitionThreads::count()
{
    double load[1] = {0.0};
    // An unreadable load counts as an idle machine, so all cores are used.
    if (getloadavg(load, 1) != 1)
        load[0] = 0.0;
    const Machine hardware = machine();
    return forLoad(hardware.cores, hardware.logicalCpus, load[0]);
}
