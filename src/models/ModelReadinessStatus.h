#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// The state of one recogniser's model (or, for the cloud recogniser, its key).
//
// A plain value. QML reads it through its properties: `kind` (the case), `name` (the case's name,
// "downloading"), `progress` (a number, or undefined when absent) and `message` (the downloading
// text or the failure text).
class ModelReadinessStatus
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant progress READ progressValue CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    enum class Kind { unknown, notDownloaded, downloading, loading, ready, failed };
    Q_ENUM(Kind)

    // unknown: not checked yet.
    ModelReadinessStatus() = default;

    static ModelReadinessStatus unknown() { return ModelReadinessStatus(); }
    static ModelReadinessStatus notDownloaded()
    {
        return ModelReadinessStatus(Kind::notDownloaded);
    }
    // progress: a fraction from 0 to 1, none when no total is known; message: the text to show.
    static ModelReadinessStatus downloading(std::optional<double> progress, const QString &message)
    {
        return ModelReadinessStatus(Kind::downloading, progress, message);
    }
    static ModelReadinessStatus loading() { return ModelReadinessStatus(Kind::loading); }
    static ModelReadinessStatus ready() { return ModelReadinessStatus(Kind::ready); }
    // text: the failure text to show.
    static ModelReadinessStatus failed(const QString &text)
    {
        return ModelReadinessStatus(Kind::failed, std::nullopt, text);
    }

    Kind kind() const { return m_kind; }
    QString name() const;
    // Only downloading carries one.
    std::optional<double> progress() const { return m_progress; }
    // The downloading message or the failure text; empty for the other cases.
    QString message() const { return m_message; }

    // The same case with the same payload.
    bool operator==(const ModelReadinessStatus &other) const = default;

private:
    explicit ModelReadinessStatus(Kind kind, std::optional<double> progress = std::nullopt,
                                  const QString &message = QString())
        : m_kind(kind), m_progress(progress), m_message(message)
    { }

    QVariant progressValue() const { return m_progress ? QVariant(*m_progress) : QVariant(); }

    Kind m_kind = Kind::unknown;
    std::optional<double> m_progress;
    QString m_message;
};

Q_DECLARE_METATYPE(ModelReadinessStatus)
