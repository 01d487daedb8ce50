#pragma once

#include <optional>
#include <utility>
#include <variant>

// The outcome of an operation that can fail without throwing: a value or an error.
// (g++ 12 in C++20 mode has no std::expected.)
template<typename Value, typename Failure>
class Result
{
public:
    Result(Value value) : m_state(std::in_place_index<0>, std::move(value)) { }
    static Result failure(Failure error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool isOk() const { return m_state.index() == 0; }
    explicit operator bool() const { return isOk(); }

    const Value &value() const & { return std::get<0>(m_state); }
    Value &value() & { return std::get<0>(m_state); }
    Value &&value() && { return std::get<0>(std::move(m_state)); }
    const Failure &error() const { return std::get<1>(m_state); }

    Value valueOr(Value fallback) const { return isOk() ? value() : std::move(fallback); }

private:
    template<std::size_t Index, typename Argument>
    Result(std::in_place_index_t<Index> index, Argument &&argument)
        : m_state(index, std::forward<Argument>(argument))
    {
    }

    std::variant<Value, Failure> m_state;
};

// For operations that give nothing back but can fail.
template<typename Failure>
class Status
{
public:
    Status() = default;
    static Status failure(Failure error) { return Status(std::move(error)); }

    bool isOk() const { return !m_error.has_value(); }
    explicit operator bool() const { return isOk(); }
    const Failure &error() const { return *m_error; }

private:
    explicit Status(Failure error) : m_error(std::move(error)) { }
    std::optional<Failure> m_error;
};
