#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The base of every error value the system throws or returns.
//
// userText() is what a user is shown (localised), developerText() the short technical form the
// self-tests print. Coroutines that "throw" in the system's terms throw a subclass of this; callers
// that only need the text catch Error.
class Error : public std::exception
{
public:
    ~Error() override = default;

    virtual QString userText() const = 0;
    virtual QString developerText() const = 0;

    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// An error that is nothing but a text, for failures that carry no case of their own.
class TextError : public Error
{
public:
    explicit TextError(QString text) : m_text(std::move(text)) { }

    QString userText() const override { return m_text; }
    QString developerText() const override { return m_text; }

private:
    QString m_text;
};

namespace Errors {

// What a user is shown for any thrown value: an Error's userText(), another exception's what(),
// a fixed text for anything else.
QString userText(const std::exception_ptr &failure);

} // namespace Errors
