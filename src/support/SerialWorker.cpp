/*
 * Runs queued jobs on one thread. Callers add jobs to m_queue under m_mutex and wake run(), which
 * counts each finished job in m_finished. drain() compares that count with m_queued.
 */
#include "support/SerialWorker.h"

#include <pthread.h>

SerialWorker::SerialWorker(const QString &name)
{
    m_thread = std::thread([this] { run(); });
    // The kernel keeps at most 15 characters of a thread name.
    pthread_setname_np(m_thread.native_handle(), name.left(15).toUtf8().constData());
}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SerialWorker::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
        ++m_queued;
    }
    m_wake.notify_one();
}

bool SerialWorker::drain(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // With 5 queued and 3 finished, this waits for a count of 5; jobs added meanwhile do not
    // prolong the wait.
    const quint64 target = m_queued;
    return m_progress.wait_for(lock, timeout, [this, target] { return m_finished >= target; });
}

void SerialWorker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and everything queued has run
        std::function<void()> job = std::move(m_queue.front());
        m_queue.pop_front();
        // Unlocked while the job runs, so other threads, and the job itself, can enqueue.
        lock.unlock();
        try {
            job();
        } catch (...) { }
        lock.lock();
        ++m_finished;
        m_progress.notify_all();
    }
}
