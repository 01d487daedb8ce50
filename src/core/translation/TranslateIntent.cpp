/*
 * Finds a spoken request for translation in a text and names the language it asks for. The trigger
 * list can be the built-in one or one read by parse() from the comma-separated form that
 * serialize() writes. detect() cleans the list, leaves the search in the text to
 * AffixTriggerMatcher and then finds the language that belongs to the phrase. displayName() is
 * separate from this path and turns a language code into a name for people to read. The functions
 * share no changing state.
 */
#include "core/translation/TranslateIntent.h"

#include "core/text/AffixTriggerMatcher.h"
#include "core/translation/LanguageNames.h"

#include <QStringList>

// Built on the first call and shared by reference afterwards. No phrase here contains a comma or
// "=", so the list survives serialize() and parse() unchanged.
const QList<TranslateIntent::Trigger> &TranslateIntent::defaultTriggers()
{
    static const QList<Trigger> triggers{
            {QStringLiteral("auf Englisch"), QStringLiteral("en")},
            {QStringLiteral("in English"), QStringLiteral("en")},
            {QStringLiteral("translate to English"), QStringLiteral("en")},
            {QStringLiteral("ins Englische"), QStringLiteral("en")},
            {QStringLiteral("auf Deutsch"), QStringLiteral("de")},
            {QStringLiteral("in German"), QStringLiteral("de")},
            {QStringLiteral("translate to German"), QStringLiteral("de")},
            {QStringLiteral("ins Deutsche"), QStringLiteral("de")},
            {QStringLiteral("auf Französisch"), QStringLiteral("fr")},
            {QStringLiteral("in French"), QStringLiteral("fr")},
            {QStringLiteral("ins Französische"), QStringLiteral("fr")},
            {QStringLiteral("auf Spanisch"), QStringLiteral("es")},
            {QStringLiteral("in Spanish"), QStringLiteral("es")},
            {QStringLiteral("ins Spanische"), QStringLiteral("es")},
            {QStringLiteral("auf Italienisch"), QStringLiteral("it")},
            {QStringLiteral("in Italian"), QStringLiteral("it")},
            {QStringLiteral("ins Italienische"), QStringLiteral("it")},
            {QStringLiteral("auf Slowenisch"), QStringLiteral("sl")},
            {QStringLiteral("in Slovenian"), QStringLiteral("sl")},
            {QStringLiteral("ins Slowenische"), QStringLiteral("sl")},
            {QStringLiteral("auf Kroatisch"), QStringLiteral("hr")},
            {QStringLiteral("in Croatian"), QStringLiteral("hr")},
            {QStringLiteral("ins Kroatische"), QStringLiteral("hr")},
            {QStringLiteral("auf Niederländisch"), QStringLiteral("nl")},
            {QStringLiteral("in Dutch"), QStringLiteral("nl")},
            {QStringLiteral("auf Polnisch"), QStringLiteral("pl")},
            {QStringLiteral("in Polish"), QStringLiteral("pl")},
            {QStringLiteral("auf Portugiesisch"), QStringLiteral("pt")},
            {QStringLiteral("in Portuguese"), QStringLiteral("pt")},
    };
    return triggers;
}

// Two triggers give, for example, "auf Englisch=en,in English=en". Nothing is escaped, so a phrase
// must be free of commas and "=" to be read back as it was.
QString TranslateIntent::serialize(const QList<Trigger> &triggers)
{
    QStringList entries;
    entries.reserve(triggers.size());
    for (const Trigger &trigger : triggers)
        entries.append(trigger.phrase + QLatin1Char('=') + trigger.language.toLower());
    return entries.join(QLatin1Char(','));
}

// Reads the list leniently: a piece that is not usable is skipped and the others still count, so
// the result may be shorter than the input or empty.
QList<TranslateIntent::Trigger> TranslateIntent::parse(const QString &text)
{
    QList<Trigger> triggers;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        // The first "=" splits the piece. In "in English=" it stands at index 10 of 11 characters,
        // so the language is missing and the piece is dropped.
        if (equals <= 0 || equals == piece.size() - 1)
            continue; // no "=", or nothing on one side of it
        const QString phrase = piece.left(equals).trimmed();
        const QString language = piece.mid(equals + 1).trimmed().toLower();
        // A blank side such as in " =en" passes the index check above, because the "=" is at index
        // 1, and shows as empty only after trimming.
        if (!phrase.isEmpty() && !language.isEmpty())
            triggers.append({phrase, language});
    }
    return triggers;
}

std::optional<TranslateIntent::Match> TranslateIntent::detect(const QString &text,
                                                              const QList<Trigger> &triggers)
{
    // Both lists are filled together from the cleaned triggers, so each phrase given to the
    // matcher has its language in the other list. Blank phrases and triggers without a language
    // are left out of both.
    QList<Trigger> prepared;
    QStringList phrases;
    for (const Trigger &trigger : triggers) {
        const Trigger cleaned{trigger.phrase.trimmed(), trigger.language.toLower()};
        if (cleaned.phrase.isEmpty() || cleaned.language.isEmpty())
            continue;
        prepared.append(cleaned);
        phrases.append(cleaned.phrase);
    }
    const std::optional<AffixTriggerMatcher::Match> found =
            AffixTriggerMatcher::match(text, phrases);
    if (!found)
        return std::nullopt;
    // The matcher reports a phrase but no language, so the phrase is looked up again. The
    // comparison is exact and relies on getting the phrase back as it was handed over. If a phrase
    // is listed twice with different languages, the first entry decides.
    for (const Trigger &trigger : prepared) {
        if (trigger.phrase == found->trigger)
            return Match{trigger.language, trigger.phrase, found->remainder};
    }
    return std::nullopt;
}

// Looks the name up by the lower-case, trimmed code, as LanguageNames expects it. Without a name
// the code itself serves, in capitals: an unknown "xx" becomes "XX". A blank code is returned as
// given, without a lookup.
QString TranslateIntent::displayName(const QString &languageCode, const QLocale &locale,
                                     const LanguageNames &names)
{
    const QString code = languageCode.toLower().trimmed();
    if (code.isEmpty())
        return languageCode;
    const QString name = names.languageName(code, locale);
    if (!name.isEmpty())
        return name;
    return languageCode.toUpper();
}
