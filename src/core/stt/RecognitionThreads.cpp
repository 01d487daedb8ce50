#include "core/stt/RecognitionThreads.h"

#include <QFile>
#include <QSet>
#include <QThread>

#include <sched.h>

namespace {

QList<int> allowedCpus()
{
    QList<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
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
        cores.insert(siblings.isEmpty() ? QStringLiteral("cpu %1").arg(cpu) : siblings);
    }
    return int(cores.size());
}

int RecognitionThreads::count()
{
    static const int threads = [] {
        const int cores = physicalCores(allowedCpus(), &siblingsFromSysfs);
        return cores > 0 ? cores : std::max(QThread::idealThreadCount(), 1);
    }();
    return threads;
}
