#pragma once

#include "support/CoroutineWaitList.h"

#include <QCoro/QCoroTask>
#include <QMutex>
#include <QObject>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

// A first-in-first-out stream of sample arrays with unbounded buffering: the audio thread hands
// arrays in without ever waiting, one consumer on the main thread takes them out in order.
class SampleStream : public QObject
{
public:
    // Lives on the main thread; released there whichever thread lets go of it last.
    static std::shared_ptr<SampleStream> create();

    // Any thread. Arrays handed in after finish() are dropped.
    void yield(std::vector<float> samples);
    void finish();

    // Main thread: the next array, waiting for one; none once the stream is finished and drained.
    QCoro::Task<std::optional<std::vector<float>>> next();

private:
    SampleStream() = default;
    void notify();

    QMutex m_lock;
    std::deque<std::vector<float>> m_items;
    bool m_finished = false;
    CoroutineWaitList m_consumer; // main thread only
};
