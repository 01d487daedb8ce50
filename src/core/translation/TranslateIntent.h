#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

class LanguageNames;

// The spoken phrases that ask for a dictation to be translated ("auf Englisch …"): the built-in
// list, the text form the user's list is kept in ("phrase=code,phrase=code", no escaping), the
// detection at the start of a transcript, and the display name of a language code.
class TranslateIntent
{
public:
    struct Trigger
    {
        QString phrase;
        QString language;
        bool operator==(const Trigger &other) const = default;
    };

    struct Match
    {
        QString language; // lower case
        QString trigger; // as in the list, trimmed
        QString remainder; // may be empty
        bool operator==(const Match &other) const = default;
    };

    TranslateIntent() = delete;

    static const QList<Trigger> &defaultTriggers();

    static QString serialize(const QList<Trigger> &triggers);
    // Keeps only well-formed "phrase=code" entries, trimmed, codes in lower case.
    static QList<Trigger> parse(const QString &text);
    // Of two triggers with the same phrase, the first in the list decides.
    static std::optional<Match> detect(const QString &text, const QList<Trigger> &triggers);

    // The language's name in the locale; an empty code comes back unchanged, an unknown one in
    // upper case.
    static QString displayName(const QString &languageCode, const QLocale &locale,
                               const LanguageNames &names);
};
