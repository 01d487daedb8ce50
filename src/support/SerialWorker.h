#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One background thread that runs jobs one at a time, in the order they were queued.
//
// For writers whose work nobody awaits (the history file, logs): enqueue() returns at once.
// drain() lets a caller that is about to quit wait, for a bounded time, until what it queued has
// run. The destructor runs what is still queued and then stops the thread.
class SerialWorker
{
public:
    explicit SerialWorker(const QString &name);
    ~SerialWorker();
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    // Safe from any thread. A job must not throw; one that does is dropped.
    void enqueue(std::function<void()> job);

    // Waits until every job queued before this call has run, at most `timeout`. True when they
    // have; false when the time ran out first (the jobs still run afterwards).
    bool drain(std::chrono::milliseconds timeout);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake; // a job was queued, or stop
    std::condition_variable m_progress; // a job finished
    std::deque<std::function<void()>> m_queue;
    quint64 m_queued = 0;
    quint64 m_finished = 0;
    bool m_stopping = false;
    std::thread m_thread;
};
