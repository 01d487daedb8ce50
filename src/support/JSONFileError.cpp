/*
 * Keeps the kind, path and detail of a failure and composes one text from them on request.
 */
#include "support/JSONFileError.h"

JSONFileError::JSONFileError(Kind kind, QString path, QString detail)
    : m_kind(kind), m_path(std::move(path)), m_detail(std::move(detail))
{ }

QString JSONFileError::userText() const
{
    return developerText();
}

QString JSONFileError::developerText() const
{
    // Each kind needs a case below; without one the text would start with a bare space before the
    // path.
    QString what;
    switch (m_kind) {
    case Kind::Encoding:
        what = QStringLiteral("cannot encode");
        break;
    case Kind::Folder:
        what = QStringLiteral("cannot create the folder of");
        break;
    case Kind::Write:
        what = QStringLiteral("cannot write");
        break;
    case Kind::Missing:
        what = QStringLiteral("no file at");
        break;
    case Kind::Read:
        what = QStringLiteral("cannot read");
        break;
    case Kind::Parse:
        what = QStringLiteral("invalid JSON in");
        break;
    }
    QString text = what + QLatin1Char(' ') + m_path;
    // Without a detail the text ends at the path, as in "no file at /a/b.json".
    if (!m_detail.isEmpty())
        text += QStringLiteral(": ") + m_detail;
    return text;
}
