#pragma once

#include "support/Error.h"

#include <QString>

// Why a CSV file could not be imported into the dictionary. The texts are the German messages
// the dictionary page shows as they stand.
class CSVImportError : public Error
{
public:
    enum class Case { readFailed, noRowsFound, saveFailed };

    // `description` is the underlying error's description.
    static CSVImportError readFailed(const QString &description)
    {
        return CSVImportError(Case::readFailed, description);
    }
    static CSVImportError noRowsFound() { return CSVImportError(Case::noRowsFound, QString()); }
    // The rows were read and are in the list, but the dictionary file could not be written.
    static CSVImportError saveFailed(const QString &description)
    {
        return CSVImportError(Case::saveFailed, description);
    }
    // The text for a dictionary that could not be written, for any change.
    static QString saveFailedText(const QString &description);

    Case errorCase() const { return m_case; }
    QString underlyingDescription() const { return m_description; }

    QString userText() const override;
    QString developerText() const override;

private:
    CSVImportError(Case errorCase, QString description)
        : m_case(errorCase), m_description(std::move(description))
    { }

    Case m_case;
    QString m_description;
};
