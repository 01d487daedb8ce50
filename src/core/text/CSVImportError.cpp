/*
 * Words each import failure twice, in German for the user and in a call-like form for developers;
 * noRowsFound has no description to add, so it leaves the switch for the fixed text at the end.
 */
#include "core/text/CSVImportError.h"

QString CSVImportError::userText() const
{
    switch (m_case) {
    case Case::readFailed:
        return QStringLiteral("CSV konnte nicht gelesen werden: ") + m_description;
    case Case::saveFailed:
        return saveFailedText(m_description);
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
    case Case::saveFailed:
        return QStringLiteral("saveFailed(\"") + m_description + QStringLiteral("\")");
    case Case::noRowsFound:
        break;
    }
    return QStringLiteral("noRowsFound");
}

// Static, so that DictionaryStore can use the same wording for failed saves outside an import.
QString CSVImportError::saveFailedText(const QString &description)
{
    return QStringLiteral("Wörterbuch konnte nicht gespeichert werden: ") + description;
}
