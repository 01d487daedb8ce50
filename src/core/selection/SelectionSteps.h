#pragma once

#include "support/Error.h"
#include "support/Result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <utility>

// The steps of an assistant's run (capture, model, translation) throw; an assistant shows the
// failure instead.
namespace SelectionSteps {

// The step's value, or the text a user is shown for what it threw.
template<typename T>
QCoro::Task<Result<T, QString>> attempt(QCoro::Task<T> step)
{
    try {
        co_return Result<T, QString>(co_await std::move(step));
    } catch (...) {
        co_return Result<T, QString>::failure(Errors::userText(std::current_exception()));
    }
}

} // namespace SelectionSteps
