#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// Which voice reads, as the read panel names it.
class SelectionReadPreview
{
    Q_GADGET
    Q_PROPERTY(QString providerName MEMBER providerName CONSTANT)

public:
    // "ElevenLabs", or the localised name of the system voices.
    QString providerName;

    bool operator==(const SelectionReadPreview &other) const = default;
};

// What the read-aloud assistant is doing, as its panel shows it. The initial state is idle.
//
// A plain value. QML reads it through its properties: `kind`; `providerName` while speaking,
// finished and stopped; `message` (error only, already in the user's language).
class SelectionReadState
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString providerName READ providerName CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    // In declaration order; speaking, finished and stopped carry the preview, error its message.
    enum class Kind { speaking, finished, stopped, error, idle, capturing };
    Q_ENUM(Kind)

    SelectionReadState() = default;

    static SelectionReadState speaking(const SelectionReadPreview &preview)
    {
        return SelectionReadState(Kind::speaking, preview);
    }
    static SelectionReadState finished(const SelectionReadPreview &preview)
    {
        return SelectionReadState(Kind::finished, preview);
    }
    static SelectionReadState stopped(const SelectionReadPreview &preview)
    {
        return SelectionReadState(Kind::stopped, preview);
    }
    static SelectionReadState error(const QString &message)
    {
        return SelectionReadState(Kind::error, {}, message);
    }
    static SelectionReadState idle() { return SelectionReadState(); }
    static SelectionReadState capturing() { return SelectionReadState(Kind::capturing); }

    Kind kind() const { return m_kind; }
    SelectionReadPreview preview() const { return m_preview; }
    QString providerName() const { return m_preview.providerName; }
    QString message() const { return m_message; }

    // Same case and payload.
    bool operator==(const SelectionReadState &other) const = default;

private:
    explicit SelectionReadState(Kind kind, const SelectionReadPreview &preview = {},
                                const QString &message = {})
        : m_kind(kind), m_preview(preview), m_message(message)
    { }

    Kind m_kind = Kind::idle;
    SelectionReadPreview m_preview;
    QString m_message;
};

Q_DECLARE_METATYPE(SelectionReadPreview)
Q_DECLARE_METATYPE(SelectionReadState)
