#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

// A finished translation of the selection.
struct SelectionTranslationPreview
{
    QString originalText; // the captured selection, trimmed
    QString translatedText; // as the translation service returned it
    std::optional<QString> sourceLanguage; // the detected base code; none when none was detected
    QString targetLanguage; // the normalised target code

    bool operator==(const SelectionTranslationPreview &other) const = default;
};

// What the translate assistant is doing, as its panel shows it. The initial state is idle.
//
// A plain value. QML reads it through its properties: `kind`; `sourceLanguage` (empty when none
// was detected) and `targetLanguage` while translating and in preview; `originalText` and
// `translatedText` in preview; `message` (error only, already in the user's language).
class SelectionTranslateState
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString sourceLanguage READ sourceLanguageText CONSTANT)
    Q_PROPERTY(QString targetLanguage READ targetLanguage CONSTANT)
    Q_PROPERTY(QString originalText READ originalText CONSTANT)
    Q_PROPERTY(QString translatedText READ translatedText CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    // In declaration order; translating (languages), preview and error (message) carry payloads.
    enum class Kind { translating, preview, error, idle, capturing };
    Q_ENUM(Kind)

    SelectionTranslateState() = default;

    static SelectionTranslateState translating(const std::optional<QString> &sourceLanguage,
                                               const QString &targetLanguage)
    {
        SelectionTranslateState state(Kind::translating);
        state.m_preview.sourceLanguage = sourceLanguage;
        state.m_preview.targetLanguage = targetLanguage;
        return state;
    }
    static SelectionTranslateState preview(const SelectionTranslationPreview &preview)
    {
        SelectionTranslateState state(Kind::preview);
        state.m_preview = preview;
        return state;
    }
    static SelectionTranslateState error(const QString &message)
    {
        SelectionTranslateState state(Kind::error);
        state.m_message = message;
        return state;
    }
    static SelectionTranslateState idle() { return SelectionTranslateState(); }
    static SelectionTranslateState capturing() { return SelectionTranslateState(Kind::capturing); }

    Kind kind() const { return m_kind; }
    // The finished translation in preview; the languages alone while translating.
    SelectionTranslationPreview translation() const { return m_preview; }
    std::optional<QString> sourceLanguage() const { return m_preview.sourceLanguage; }
    QString sourceLanguageText() const { return m_preview.sourceLanguage.value_or(QString()); }
    QString targetLanguage() const { return m_preview.targetLanguage; }
    QString originalText() const { return m_preview.originalText; }
    QString translatedText() const { return m_preview.translatedText; }
    QString message() const { return m_message; }

    // Same case and payload.
    bool operator==(const SelectionTranslateState &other) const = default;

private:
    explicit SelectionTranslateState(Kind kind) : m_kind(kind) { }

    Kind m_kind = Kind::idle;
    SelectionTranslationPreview m_preview;
    QString m_message;
};

Q_DECLARE_METATYPE(SelectionTranslateState)
