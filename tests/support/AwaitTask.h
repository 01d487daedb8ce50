#pragma once

#include "support/Error.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Runs a coroutine to its end in a nested event loop and keeps what it gave: its value or the
// exception it threw (QCoro::waitFor would lose a thrown exception), and how long it took.
//
//     const auto outcome = awaitTask(ProcessRunner::run(...));
//     QVERIFY(outcome.errorAs<ProcessRunnerError>());
template<typename T>
struct TaskOutcome
{
    std::optional<T> value;
    std::exception_ptr error;
    double seconds = 0;

    bool succeeded() const { return !error; }

    // The developer text of the thrown Error (a case name, with its payload in quotes); empty when
    // the task succeeded. Compares a failure with its expected case and text in one go.
    QString errorText() const
    {
        if (!error)
            return QString();
        try {
            std::rethrow_exception(error);
        } catch (const Error &caught) {
            return caught.developerText();
        } catch (...) { }
        return QStringLiteral("<not an Error>");
    }

    // A copy of the thrown exception when it is of type E.
    template<typename E>
    std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &caught) {
            return caught;
        } catch (...) { }
        return std::nullopt;
    }
};

struct Nothing
{ };

namespace AwaitTaskDetail {

template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task,
                      TaskOutcome<std::conditional_t<std::is_void_v<T>, Nothing, T>> &outcome,
                      QEventLoop &loop, bool &done)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.value = Nothing();
        } else {
            outcome.value = co_await std::move(task);
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace AwaitTaskDetail

template<typename T>
TaskOutcome<std::conditional_t<std::is_void_v<T>, Nothing, T>> awaitTask(QCoro::Task<T> task)
{
    TaskOutcome<std::conditional_t<std::is_void_v<T>, Nothing, T>> outcome;
    QEventLoop loop;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    AwaitTaskDetail::capture(std::move(task), outcome, loop, done);
    if (!done)
        loop.exec();
    outcome.seconds = clock.nsecsElapsed() / 1e9;
    return outcome;
}

// A coroutine started without waiting for it, for tests that run several at once:
//
//     auto first = startTask(backend.transcribe(a));
//     auto second = startTask(backend.transcribe(b));
//     QTRY_VERIFY(first->done && second->done);
template<typename T>
struct RunningTask
{
    TaskOutcome<std::conditional_t<std::is_void_v<T>, Nothing, T>> outcome;
    bool done = false;
};

namespace AwaitTaskDetail {

template<typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<RunningTask<T>> running)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            running->outcome.value = Nothing();
        } else {
            running->outcome.value = co_await std::move(task);
        }
    } catch (...) {
        running->outcome.error = std::current_exception();
    }
    running->done = true;
}

} // namespace AwaitTaskDetail

template<typename T>
std::shared_ptr<RunningTask<T>> startTask(QCoro::Task<T> task)
{
    auto running = std::make_shared<RunningTask<T>>();
    AwaitTaskDetail::keep(std::move(task), running);
    return running;
}
