#include "support/Error.h"

const char *Error::what() const noexcept
{
    try {
        m_what = developerText().toUtf8();
    } catch (...) {
        return "Error";
    }
    return m_what.constData();
}
