/*
 * Turns thrown values into text, for standard handlers through what() and for users through
 * userText().
 */
#include "support/Error.h"

const char *Error::what() const noexcept
{
    try {
        // m_what owns the bytes, so the next what() call invalidates the earlier pointer.
        m_what = developerText().toUtf8();
    } catch (...) {
        return "Error";
    }
    return m_what.constData();
}

QString Errors::userText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return error.userText();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) { }
    return QStringLiteral("Unbekannter Fehler");
}
