#pragma once

#include <QList>
#include <QString>

#include <optional>

// One rung of the word-count ladder.
struct Milestone
{
    qint64 threshold = 0;
    QString label;

    qint64 id() const { return threshold; }
    friend bool operator==(const Milestone &, const Milestone &) = default;
};

// Where a word total stands on the ladder.
struct MilestoneProgress
{
    QList<Milestone> milestones; // always MilestoneEngine::all()
    qint64 current = 0; // the word count, at least 0
    int reachedCount = 0; // thresholds at or below current
    std::optional<int> nextIndex; // none once all are reached
    qint64 previousThreshold = 0; // highest reached, 0 when none is
    std::optional<qint64> nextThreshold;
    qint64 remaining = 0; // words to nextThreshold, 0 when all are reached
    double segmentProgress = 0.0; // 0…1 from previousThreshold to nextThreshold

    friend bool operator==(const MilestoneProgress &, const MilestoneProgress &) = default;
};

// The fixed ladder of word-count milestones the dashboard celebrates, and its short labels.
class MilestoneEngine
{
public:
    MilestoneEngine() = delete;

    // 1,000; 10,000; 25,000; 50,000; 100,000; 250,000; 1,000,000.
    static const QList<qint64> &thresholds();
    static const QList<Milestone> &all();

    // "999", "1k", "25k", "999k", "1M", "2M": thousands and millions rounded down.
    static QString label(qint64 words);
    static MilestoneProgress progress(qint64 words);
};
