/*
 * Builds the failures of a model download and puts them into words. Each factory picks a case and
 * fills just the fields that case uses, so the rest keep their defaults of 0 or empty text. Both
 * text functions switch on the case and read those same fields back: userText for display,
 * developerText as an untranslated case name with its values.
 */
#include "core/net/ModelDownloadError.h"

#include "support/Localization.h"

ModelDownloadError ModelDownloadError::httpStatus(int status)
{
    ModelDownloadError error(Case::httpStatus);
    error.m_status = status;
    return error;
}

ModelDownloadError ModelDownloadError::invalidURL()
{
    return ModelDownloadError(Case::invalidURL);
}

ModelDownloadError ModelDownloadError::fileCreate(const QString &detail)
{
    ModelDownloadError error(Case::fileCreate);
    error.m_detail = detail;
    return error;
}

// Both arguments are qint64, so swapping them compiles and merely reverses the figures in both
// texts.
ModelDownloadError ModelDownloadError::incompleteBody(qint64 received, qint64 expected)
{
    ModelDownloadError error(Case::incompleteBody);
    error.m_received = received;
    error.m_expected = expected;
    return error;
}

ModelDownloadError ModelDownloadError::emptyBody()
{
    return ModelDownloadError(Case::emptyBody);
}

ModelDownloadError ModelDownloadError::transfer(const QString &detail)
{
    ModelDownloadError error(Case::transfer);
    error.m_detail = detail;
    return error;
}

ModelDownloadError ModelDownloadError::timeout()
{
    return ModelDownloadError(Case::timeout);
}

ModelDownloadError ModelDownloadError::fileWrite(const QString &detail)
{
    ModelDownloadError error(Case::fileWrite);
    error.m_detail = detail;
    return error;
}

QString ModelDownloadError::userText() const
{
    switch (m_case) {
    case Case::httpStatus:
        return QStringLiteral("HTTP %1").arg(m_status);
    case Case::invalidURL:
        return Lni(QStringLiteral("settings.download.error.invalidURL"));
    case Case::fileCreate:
        // The detail is left out here and appears only in developerText.
        return Lni(QStringLiteral("settings.download.error.fileCreate"));
    case Case::incompleteBody:
        return Lni(QStringLiteral("download.error.incomplete"), m_received, m_expected);
    case Case::emptyBody:
        return Lni(QStringLiteral("download.error.empty"));
    case Case::timeout:
        return Lni(QStringLiteral("download.error.timeout"));
    // Shown exactly as passed to the factory, with no lookup by key, so the caller's detail must
    // already be readable.
    case Case::transfer:
    case Case::fileWrite:
        return m_detail;
    }
    // Reached only if m_case holds none of the listed values. Without a default label, compilers
    // can warn when a new case is not handled above.
    return m_detail;
}

QString ModelDownloadError::developerText() const
{
    switch (m_case) {
    case Case::httpStatus:
        return QStringLiteral("httpStatus(%1)").arg(m_status);
    case Case::invalidURL:
        return QStringLiteral("invalidURL");
    case Case::fileCreate:
        return QStringLiteral("fileCreate(\"%1\")").arg(m_detail);
    case Case::incompleteBody:
        // 500 bytes received of 1000 announced gives "incompleteBody(500 of 1000)".
        return QStringLiteral("incompleteBody(%1 of %2)").arg(m_received).arg(m_expected);
    case Case::emptyBody:
        return QStringLiteral("emptyBody");
    case Case::transfer:
        return QStringLiteral("transfer(\"%1\")").arg(m_detail);
    case Case::timeout:
        return QStringLiteral("timeout");
    case Case::fileWrite:
        return QStringLiteral("fileWrite(\"%1\")").arg(m_detail);
    }
    return QString();
}

bool ModelDownloadError::operator==(const ModelDownloadError &other) const
{
    // Comparing all fields works for every case because unused ones hold equal defaults: two
    // timeouts are equal, while statuses 404 and 500 differ.
    return m_case == other.m_case && m_status == other.m_status && m_received == other.m_received
            && m_expected == other.m_expected && m_detail == other.m_detail;
}
