#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <utility>

// Something one coroutine of the main thread waits for and the first call of finish() ends:
// the wait returns, or throws the error it was finished with. Later calls do nothing. The
// waiter resumes from the event loop, never inside finish(), so whoever ends a wait is done
// before the waiter goes on. Keep it in a shared_ptr that both sides hold.
class OneShotWait
{
public:
    bool isDone() const { return m_done; }

    void finish(std::exception_ptr error = nullptr)
    {
        if (m_done)
            return;
        m_done = true;
        m_error = std::move(error);
        if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
            QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [waiter] { waiter.resume(); },
                    Qt::QueuedConnection);
    }

    auto operator co_await()
    {
        struct Awaiter
        {
            OneShotWait *wait;
            bool await_ready() const noexcept { return wait->m_done; }
            void await_suspend(std::coroutine_handle<> waiter) { wait->m_waiter = waiter; }
            void await_resume() const
            {
                if (wait->m_error)
                    std::rethrow_exception(wait->m_error);
            }
        };
        return Awaiter{this};
    }

private:
    bool m_done = false;
    std::exception_ptr m_error;
    std::coroutine_handle<> m_waiter;
};
