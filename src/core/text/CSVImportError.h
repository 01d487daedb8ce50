#pragma once

#include "support/Error.h"

#include <QString>

// Why a CSV file could not be imported into the dictionary. The texts are the German messages
// the dictionary page shows as they stand.
class CSVImportError : public Error
{
public:
    enum class Case { readFailed, noRowsFound };

    // `description` is the underlying error's description.
    static CSVImportError readFailed(const QString &description)
    {
        return CSVImportError(Case::readFailed, description);
    }
    static CSVImportError noRowsFound() { return CSVImportError(Case::noRowsFound, QString()); }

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
