#pragma once

#include <coroutine>
#include <utility>
#include <vector>

// Coroutines of one thread waiting for something that the same thread announces with
// resumeAll(). Each waiter is resumed exactly once.
//
// Awaiting a signal through QCoro 0.8 is not safe for signals that may fire twice in a row: its
// slot is queued, and the second queued call runs after the awaiting coroutine has moved on.
class CoroutineWaitList
{
public:
    auto wait()
    {
        struct Awaiter
        {
            CoroutineWaitList *list;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiter)
            {
                list->m_waiting.push_back(waiter);
            }
            void await_resume() const noexcept { }
        };
        return Awaiter{this};
    }

    void resumeAll()
    {
        const std::vector<std::coroutine_handle<>> waiting = std::exchange(m_waiting, {});
        for (std::coroutine_handle<> waiter : waiting)
            waiter.resume();
    }

private:
    std::vector<std::coroutine_handle<>> m_waiting;
};
