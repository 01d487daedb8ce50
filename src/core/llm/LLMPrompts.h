#pragma once

#include "support/AppLanguage.h"

#include <QString>
#include <QStringList>

#include <optional>

// The prompts the post-processor sends besides the clean-up prompt (voice agent, command
// transform, translation), the wake-word list, and the cleaning of every answer. Pure functions.
class LLMPrompts
{
public:
    LLMPrompts() = delete;

    // The voice assistant's prompt. The three context texts are trimmed (none gives an empty
    // block); the request is used as given. answerLanguage names the language, in English, that
    // the answer must be written in.
    static QString agentPrompt(const QString &request,
                               const std::optional<QString> &customVocabulary,
                               const std::optional<QString> &clipboardContext,
                               const std::optional<QString> &currentWindowContext,
                               const QString &answerLanguage);
    // "German", "English", "Slovenian", ...; system counts as German.
    static QString answerLanguageName(AppLanguage language);

    // Both texts already trimmed and not empty.
    static QString transformPrompt(const QString &text, const QString &command);
    static QString translationPrompt(const QString &text, const QString &languageName);

    // The stored wake words split on ",", each trimmed of spaces and tabs, blanks dropped; the
    // default words when none is left.
    static QStringList wakeWords(const QString &stored);
    static QString defaultWakeWordsText(); // "Hey Arvo,Hey Quib,Quib"

    // The answer trimmed, then stripped of every straight double quote at both ends; none when
    // nothing but blanks and quotes is left. Blanks that only become outermost once the quotes are gone stay.
    static std::optional<QString> cleanedAnswer(const QString &answer);
};
