#pragma once

#include <QString>

#include <optional>

// Tells the language of a selected text, for the translate assistant.
class SelectionLanguageDetecting
{
public:
    virtual ~SelectionLanguageDetecting() = default;

    // A lower-case base language code ("de"); none when no language can be told. Never fails;
    // callable from any thread.
    virtual std::optional<QString> detectLanguageCode(const QString &text) const = 0;

    // The code trimmed and lower-cased, cut at the first "-" ("zh-Hant" → "zh", "PT-br" → "pt");
    // empty pieces are skipped ("--de" → "de"). An underscore is no separator ("en_US" → "en_us").
    // None when nothing is left.
    static std::optional<QString> normalizedLanguageCode(const std::optional<QString> &code);
};
