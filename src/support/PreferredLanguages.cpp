/*
 * Reads the language preferences from the environment and matches them against available codes.
 * system() turns each locale name into a tag and keeps the first of duplicates; choose() tries the
 * preferences in order, so an earlier preference beats a later one.
 */
#include "support/PreferredLanguages.h"

namespace {

// "de_AT.UTF-8@euro" -> "de-AT"; empty for the C and POSIX locales.
QString languageTag(QString name)
{
    // Either suffix may occur without the other: "sr_RS@latin" becomes "sr-RS".
    name = name.section(u'.', 0, 0).section(u'@', 0, 0).trimmed();
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QString();
    name.replace(u'_', u'-');
    return name;
}

QString languagePart(const QString &tag)
{
    return tag.section(u'-', 0, 0).toLower();
}

} // namespace

namespace PreferredLanguages {

QStringList system()
{
    QStringList tags;
    const auto add = [&tags](const QString &name) {
        const QString tag = languageTag(name);
        if (!tag.isEmpty() && !tags.contains(tag))
            tags.append(tag);
    };
    for (const QString &entry : qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts))
        add(entry);
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        // The first variable that is set decides, even when it names no language: LC_ALL=C hides
        // LANG=de_DE.
        if (!value.isEmpty()) {
            add(value);
            break;
        }
    }
    return tags;
}

std::optional<QString> choose(const QStringList &available, const QStringList &preferences)
{
    for (const QString &preference : preferences) {
        const QString wanted = languagePart(preference);
        for (const QString &code : available) {
            // Among codes of the same language, the first in the list wins.
            if (code.compare(preference, Qt::CaseInsensitive) == 0 || languagePart(code) == wanted)
                return code;
        }
    }
    return std::nullopt;
}

} // namespace PreferredLanguages
