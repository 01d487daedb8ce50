/*
 * Builds the prompt texts and tidies what a model or a setting gives back. Each prompt is fixed
 * wording with the caller's strings joined in as they are, so trimming and checks for blank texts
 * belong before the call, apart from the three context texts of the agent prompt. The name from
 * answerLanguageName fits the language slot of agentPrompt, and wakeWords falls back on
 * defaultWakeWordsText through the same splitter. Nothing here keeps state between calls.
 */
#include "core/llm/LLMPrompts.h"

#include <algorithm>

QString LLMPrompts::agentPrompt(const QString &request,
                                const std::optional<QString> &customVocabulary,
                                const std::optional<QString> &clipboardContext,
                                const std::optional<QString> &currentWindowContext,
                                const QString &answerLanguage)
{
    // An absent context and a blank one both become an empty string, so the tag pair is still sent
    // and the prompt keeps the same shape whatever the caller has at hand.
    const auto trimmed = [](const std::optional<QString> &text) {
        return text ? text->trimmed() : QString();
    };
    // Joined with + and not filled in through QString::arg, so a "%1" inside the clipboard text or
    // the request stays literal text. The language name completes an English sentence: "Spanish"
    // gives "exclusively in Spanish, regardless of the language of this prompt."
    return QStringLiteral("Du bist Arvo — ein persönlicher Voice-Assistent des Users. Du wirst "
                          "per Wake-Word\n(\"Hey Arvo\", \"Quib\") angesprochen und antwortest "
                          "direkt mit der Antwort, die\nin das aktive Textfeld geschrieben wird. "
                          "Kein Cleanup, keine Transkription\nzurückgeben — eine echte Antwort "
                          "auf die Anfrage.\n\nIMPORTANT: Write your answer exclusively in ")
            + answerLanguage
            + QStringLiteral(
                    ", regardless of the language of this prompt.\n\nStil:\n- Knapp, präzise, auf "
                    "Augenhöhe.\n- Keine Floskeln (\"Klar!\", \"Gerne!\", \"Natürlich!\").\n- "
                    "Kein \"Hier ist die Antwort:\".\n- Wenn die Antwort kurz ist (Datum, Zahl, "
                    "ein Satz), liefere nur das.\n- Wenn die Anfrage Code/Befehl ist, gib nur den "
                    "Befehl/Code zurück.\n- Bei einer Wissensfrage ohne klare Antwort: ehrlich "
                    "sagen \"Weiß ich nicht.\"\n\n<CUSTOM_VOCABULARY>\n")
            + trimmed(customVocabulary)
            + QStringLiteral("\n</CUSTOM_VOCABULARY>\n\n<CLIPBOARD_CONTEXT>\n")
            + trimmed(clipboardContext)
            + QStringLiteral("\n</CLIPBOARD_CONTEXT>\n\n<CURRENT_WINDOW_CONTEXT>\n")
            + trimmed(currentWindowContext)
            + QStringLiteral("\n</CURRENT_WINDOW_CONTEXT>\n\n<REQUEST>\n") + request
            + QStringLiteral("\n</REQUEST>");
}

QString LLMPrompts::answerLanguageName(AppLanguage language)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when AppLanguage grows.
    switch (language) {
    case AppLanguage::system:
    case AppLanguage::de:
        return QStringLiteral("German");
    case AppLanguage::en:
        return QStringLiteral("English");
    case AppLanguage::sl:
        return QStringLiteral("Slovenian");
    case AppLanguage::es:
        return QStringLiteral("Spanish");
    case AppLanguage::fr:
        return QStringLiteral("French");
    case AppLanguage::it:
        return QStringLiteral("Italian");
    case AppLanguage::hr:
        return QStringLiteral("Croatian");
    }
    // Reached only by a value that matches none of the cases above; it gets the same name as
    // system.
    return QStringLiteral("German");
}

QString LLMPrompts::transformPrompt(const QString &text, const QString &command)
{
    // The command stands before the text, and the text sits between two "---" lines that mark
    // where the instruction ends. Command "kürzer" and text "abc" end the prompt with "BEFEHL:
    // kürzer", a blank line, "TEXT:", "---", "abc", "---".
    return QStringLiteral("Du bekommst einen markierten Text und einen Sprachbefehl. Führe den "
                          "Befehl auf dem Text aus.\nGib NUR das Ergebnis zurück — kein "
                          "Kommentar, keine Erklärung, keine Anführungszeichen,\nkeine Backticks, "
                          "kein Prefix wie \"Hier ist:\". Nur der transformierte Text.\n\nBEFEHL: ")
            + command + QStringLiteral("\n\nTEXT:\n---\n") + text + QStringLiteral("\n---");
}

QString LLMPrompts::translationPrompt(const QString &text, const QString &languageName)
{
    // Built once, on the first call, and shared by later ones. The order matters at both ends: the
    // first entry is the full stop that closes the sentence begun with the language name, and the
    // last opens the fence around the text.
    static const QStringList rules = {
            QStringLiteral("."),
            QStringLiteral("Gib NUR die Übersetzung zurück — kein Kommentar, keine Erklärung,"),
            QStringLiteral("keine Anführungszeichen, keine Backticks, kein Prefix wie \"Hier "
                           "ist:\"."),
            QString(),
            QStringLiteral("Regeln:"),
            QStringLiteral("- Übersetze den Sinn, nicht Wort für Wort."),
            QStringLiteral("- Behalte das Register des Originals EXAKT. Diktiertes ist gesprochene "
                           "Sprache — meist eine Nachricht an jemanden, den der Sprecher kennt."),
            QStringLiteral("- Hebe den Ton NICHT an. Aus \"kannst du mal kurz draufschauen\" wird "
                           "\"can you take a quick look\", NICHT \"could you kindly review this "
                           "at your earliest convenience\". Aus \"das ist kaputt\" wird \"it's "
                           "broken\", nicht \"this appears to be malfunctioning\"."),
            QStringLiteral("- Keine Amtssprache, kein gehobenes Hochdeutsch, kein steifes "
                           "Fachenglisch, wenn im Original Alltagssprache steht. "
                           "Umgangssprachliche Wendungen bleiben umgangssprachlich."),
            QStringLiteral("- Duzen bleibt Duzen. Wechsle nie zu einer förmlichen Anrede, die im "
                           "Original nicht steht."),
            QStringLiteral("- Nur wenn das Original selbst förmlich ist, bleibt die Übersetzung "
                           "förmlich."),
            QStringLiteral("- Eigennamen, Code-Identifier, Dateinamen, URLs und E-Mail-Adressen "
                           "nicht übersetzen."),
            QStringLiteral("- Anglizismen die der Sprecher bewusst nutzt (Workflow, Setup, Draft) "
                           "im Original lassen wenn sie auch in der Zielsprache üblich sind."),
            QStringLiteral("- Bei Anrede: passe sie der Zielsprache an (\"Hallo Maria\" → \"Hi "
                           "Maria\", \"Sehr geehrte Damen und Herren\" → \"Dear Sir or "
                           "Madam\")."),
            QStringLiteral("- Wenn der Text Imperativ ist, bleib bei Imperativ."),
            QString(),
            QStringLiteral("TEXT:"),
            QStringLiteral("---"),
    };
    QString prompt =
            QStringLiteral("Du bekommst einen diktierten Text. Übersetze ihn ins ") + languageName;
    // Each entry brings its own line break, so the empty entries turn into blank lines and the
    // text starts on a fresh line after the opening "---". With "Englisch" the prompt begins "...
    // Übersetze ihn ins Englisch." and a line break.
    for (const QString &line : rules)
        prompt += line + QLatin1Char('\n');
    return prompt + text + QStringLiteral("\n---");
}

QString LLMPrompts::defaultWakeWordsText()
{
    // Written in the comma-separated form of the stored setting, because wakeWords runs it through
    // the same split.
    return QStringLiteral("Hey Arvo,Hey Quib,Quib");
}

QStringList LLMPrompts::wakeWords(const QString &stored)
{
    // Order and duplicates are kept. For example " Hey Arvo ,, ,Quib" gives "Hey Arvo" and "Quib":
    // the empty piece is skipped by the split itself, the piece holding one space by the length
    // check at the end of the loop.
    const auto split = [](const QString &text) {
        QStringList words;
        for (QString piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            qsizetype start = 0;
            qsizetype end = piece.size();
            // Only the space and the tab count here; a line break at the edge of a word stays part
            // of it, unlike with trimmed().
            const auto isBlank = [&piece](qsizetype index) {
                return piece.at(index) == QLatin1Char(' ') || piece.at(index) == QLatin1Char('\t');
            };
            // The bound is tested before the character, so a piece of blanks alone stops at start
            // == end and at() is not asked for an index past its end.
            while (start < end && isBlank(start))
                ++start;
            // end is exclusive, so the last character still in the word is at end - 1.
            while (end > start && isBlank(end - 1))
                --end;
            if (end > start)
                words.append(piece.mid(start, end - start));
        }
        return words;
    };
    const QStringList words = split(stored);
    // An empty setting and one of commas and blanks alone both end in the default words, so the
    // list returned is not empty.
    return words.isEmpty() ? split(defaultWakeWordsText()) : words;
}

std::optional<QString> LLMPrompts::cleanedAnswer(const QString &answer)
{
    // Trimming comes first, so that quotes followed by a line break are outermost and the loops
    // below can reach them.
    const QString trimmed = answer.trimmed();
    qsizetype start = 0;
    qsizetype end = trimmed.size();
    // Runs of quotes go, not just one pair, and the two ends need not match. An answer of quotes
    // alone moves start up to end, which leaves the second loop nothing to do and cleaned empty.
    while (start < end && trimmed.at(start) == QLatin1Char('"'))
        ++start;
    while (end > start && trimmed.at(end - 1) == QLatin1Char('"'))
        --end;
    const QString cleaned = trimmed.mid(start, end - start);
    // Blanks and quotes alone are no answer either, though the blanks inside a real one stay.
    const bool onlyQuotesAndBlanks = std::all_of(cleaned.cbegin(), cleaned.cend(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('"');
    });
    // all_of is true for an empty string too, so an empty answer gives none by the same test.
    // Three quotes with a space between each lose the outer two and leave a quote between blanks,
    // which also gives none.
    if (onlyQuotesAndBlanks)
        return std::nullopt;
    return cleaned;
}
