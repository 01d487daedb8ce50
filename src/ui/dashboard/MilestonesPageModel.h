#pragma once

#include "storage/TranscriptionStore.h"
#include "ui/dashboard/home/MilestoneProgressView.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QVariantList>

#include <optional>

// Everything the milestones page shows, read from the history store: the ladder's progress,
// the fill of the journey line, one node per milestone with its caption, the date of the first
// dictation, the projection to the next milestone and the words-per-day grid. Read afresh at
// every change of the entries or of the language; nothing is cached between reads.
//
//     MilestonesPageModel { store: transcriptionStore }
class MilestonesPageModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TranscriptionStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(MilestoneProgressView progress READ progressView NOTIFY changed)
    Q_PROPERTY(double fill READ fill NOTIFY changed)
    // [{threshold, label, state ("reached", "next", "later"), caption ("" for none)}]
    Q_PROPERTY(QVariantList nodes READ nodeList NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString journeyTitle READ journeyTitle NOTIFY changed)
    // The first dictation's day, "" without one; sinceLine is its sentence.
    Q_PROPERTY(QString sinceText READ sinceText NOTIFY changed)
    Q_PROPERTY(QString sinceLine READ sinceLine NOTIFY changed)
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    // Styled text (Text.RichText) and the same words without markup.
    Q_PROPERTY(QString remainSentence READ remainSentence NOTIFY changed)
    Q_PROPERTY(QString remainPlain READ remainPlain NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
    Q_PROPERTY(double trackFraction READ trackFraction NOTIFY changed)
    Q_PROPERTY(bool hasProjection READ hasProjection NOTIFY changed)
    Q_PROPERTY(QString projectionText READ projectionText NOTIFY changed)
    Q_PROPERTY(QString projectionPlain READ projectionPlain NOTIFY changed)
    // Twelve weeks, oldest first, of seven levels 0…4, Monday first.
    Q_PROPERTY(QVariantList heatmap READ heatmapList NOTIFY changed)

public:
    enum class NodeState { reached, next, later };

    struct Node
    {
        Milestone milestone;
        NodeState state = NodeState::later;
        std::optional<QString> caption;
    };

    explicit MilestonesPageModel(QObject *parent = nullptr);

    TranscriptionStore *store() const { return m_store; }
    void setStore(TranscriptionStore *store);

    // How far along the journey line is filled: from the first milestone to the last, 0…1.
    static double fillFraction(const MilestoneProgress &progress);
    // "3. März", "3. Mar": the moment's day in `zone`, the month abbreviated in `locale`.
    static QString dayMonth(const QDateTime &moment, const QTimeZone &zone, const QLocale &locale);

    const MilestoneProgress &progress() const { return m_progress; }
    MilestoneProgressView progressView() const { return MilestoneProgressView(m_progress); }
    double fill() const { return fillFraction(m_progress); }
    const QList<Node> &nodes() const { return m_nodes; }
    QVariantList nodeList() const;
    std::optional<QString> since() const { return m_since; }
    std::optional<qint64> projectedDays() const { return m_projectedDays; }
    const QList<QList<int>> &heatmap() const { return m_heatmap; }
    QVariantList heatmapList() const;

    QString totalText() const;
    QString subtitle() const;
    QString journeyTitle() const;
    QString sinceText() const { return m_since.value_or(QString()); }
    QString sinceLine() const;
    bool complete() const { return !m_progress.nextThreshold.has_value(); }
    QString remainSentence() const { return styled(remainRuns()); }
    QString remainPlain() const { return plain(remainRuns()); }
    QString counterText() const;
    double trackFraction() const;
    bool hasProjection() const { return m_projectedDays.has_value(); }
    QString projectionText() const { return styled(projectionRuns()); }
    QString projectionPlain() const { return plain(projectionRuns()); }

Q_SIGNALS:
    void storeChanged();
    void changed();

private:
    // A piece of a sentence in its own colour and weight.
    struct Run
    {
        QString text;
        QColor colour;
        bool semibold = false;
    };

    void read();
    QList<Run> remainRuns() const;
    QList<Run> projectionRuns() const;
    // Each run's text escaped in its own span, so a translation never reads as markup.
    static QString styled(const QList<Run> &runs);
    static QString plain(const QList<Run> &runs);

    QPointer<TranscriptionStore> m_store;
    MilestoneProgress m_progress;
    QList<Node> m_nodes;
    std::optional<QString> m_since;
    std::optional<qint64> m_projectedDays;
    QList<QList<int>> m_heatmap;
};
