#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// What the improve assistant put in place of the selection.
struct SelectionImprovePreview
{
    QString originalText; // the captured selection, trimmed
    QString improvedText; // the trimmed answer of the language model

    bool operator==(const SelectionImprovePreview &other) const = default;
};

// What the improve assistant is doing, as its panel shows it. The initial state is idle.
//
// A plain value. QML reads it through its properties: `kind`, `originalText` and `improvedText`
// (replaced only) and `message` (error only, already in the user's language).
class SelectionImproveState
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString originalText READ originalText CONSTANT)
    Q_PROPERTY(QString improvedText READ improvedText CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    // In declaration order; only replaced (preview) and error (message) carry a payload.
    enum class Kind { replaced, error, idle, capturing, improving, unchanged };
    Q_ENUM(Kind)

    SelectionImproveState() = default;

    static SelectionImproveState replaced(const SelectionImprovePreview &preview)
    {
        return SelectionImproveState(Kind::replaced, preview);
    }
    static SelectionImproveState error(const QString &message)
    {
        return SelectionImproveState(Kind::error, {}, message);
    }
    static SelectionImproveState idle() { return SelectionImproveState(); }
    static SelectionImproveState capturing() { return SelectionImproveState(Kind::capturing); }
    static SelectionImproveState improving() { return SelectionImproveState(Kind::improving); }
    static SelectionImproveState unchanged() { return SelectionImproveState(Kind::unchanged); }

    Kind kind() const { return m_kind; }
    SelectionImprovePreview preview() const { return m_preview; }
    QString originalText() const { return m_preview.originalText; }
    QString improvedText() const { return m_preview.improvedText; }
    QString message() const { return m_message; }

    // Same case and payload.
    bool operator==(const SelectionImproveState &other) const = default;

private:
    explicit SelectionImproveState(Kind kind, const SelectionImprovePreview &preview = {},
                                   const QString &message = {})
        : m_kind(kind), m_preview(preview), m_message(message)
    { }

    Kind m_kind = Kind::idle;
    SelectionImprovePreview m_preview;
    QString m_message;
};

Q_DECLARE_METATYPE(SelectionImproveState)
