#pragma once

#include "support/Error.h"

// Why JSONFile could not encode, write or read a file. The stores decide whether to drop, log or
// show it; nothing in the system shows it to the user as such, so its texts are technical.
class JSONFileError : public Error
{
public:
    enum class Kind {
        Encoding, // the value cannot be written as JSON (a non-finite number)
        Folder, // the folder of the file cannot be created
        Write, // the file cannot be written or replaced
        Missing, // there is no file to read
        Read, // the file exists but cannot be read
        Parse, // the file is not valid JSON
    };

    JSONFileError(Kind kind, QString path, QString detail);

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }
    QString detail() const { return m_detail; }

    QString userText() const override;
    QString developerText() const override;

private:
    Kind m_kind;
    QString m_path;
    QString m_detail;
};
