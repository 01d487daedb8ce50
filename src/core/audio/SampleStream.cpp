/*
 * Passes arrays between threads through a locked queue. yield() and finish() change the state and
 * then queue a wake-up to the object's own thread, where next() checks again.
 */
#include "core/audio/SampleStream.h"

#include <QMetaObject>

std::shared_ptr<SampleStream> SampleStream::create()
{
    // deleteLater() moves the deletion to the thread the object was created on, so create()
    // belongs on the main thread.
    return std::shared_ptr<SampleStream>(new SampleStream,
                                         [](SampleStream *stream) { stream->deleteLater(); });
}

void SampleStream::yield(std::vector<float> samples)
{
    {
        QMutexLocker locker(&m_lock);
        if (m_finished)
            return;
        m_items.push_back(std::move(samples));
    }
    notify();
}

void SampleStream::finish()
{
    {
        QMutexLocker locker(&m_lock);
        if (m_finished)
            return;
        m_finished = true;
    }
    notify();
}

void SampleStream::notify()
{
    QMetaObject::invokeMethod(
            this, [this] { m_consumer.resumeAll(); }, Qt::QueuedConnection);
}

QCoro::Task<std::optional<std::vector<float>>> SampleStream::next()
{
    // A wake-up promises nothing: two yields queue two notifications, and the first may already
    // lead to both arrays being taken.
    for (;;) {
        {
            QMutexLocker locker(&m_lock);
            if (!m_items.empty()) {
                std::vector<float> samples = std::move(m_items.front());
                m_items.pop_front();
                co_return samples;
            }
            // Checked only once the queue is empty, so arrays handed in before finish() are still
            // delivered.
            if (m_finished)
                co_return std::nullopt;
        }
        // The notification is queued to this thread, so none can slip by between the check
        // above and the wait.
        co_await m_consumer.wait();
    }
}
