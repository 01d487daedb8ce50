#include "core/text/CSVImportError.h"

QString CSVImportError::userText() const
{
    switch (m_case) {
    case Case::readFailed:
        return QStringLiteral("CSV konnte nicht gelesen werden: ") + m_description;
    case Case::noRowsFound:
        break;
    }
    return QStringLiteral("Keine gültigen Zeilen in der CSV gefunden.");
}

QString CSVImportError::developerText() const
{
    switch (m_case) {
    case Case::readFailed:
        return QStringLiteral("readFailed(\"") + m_description + QStringLiteral("\")");
    case Case::noRowsFound:
        break;
    }
    return QStringLiteral("noRowsFound");
}
