/*
 * Wraps one computed MilestoneProgress as a read-only value whose optional fields are flattened to
 * plain ones for QML. HomeViewModel keeps one among its figures, and QmlMilestones returns one per
 * call.
 */
#pragma once

#include "core/stats/MilestoneEngine.h"

#include <QMetaType>
#include <QVariantList>

// A MilestoneProgress as QML reads it, by value. An absent next milestone reads as
// `hasNext` false, `nextIndex` -1, `nextThreshold` 0 and `nextLabel` "".
class MilestoneProgressView
{
    // A gadget has no signals, so a view is replaced whole; the property that holds it announces
    // the change, as figuresChanged does for HomeViewModel.
    Q_GADGET
    // [{threshold, label}], ascending.
    Q_PROPERTY(QVariantList milestones READ milestones CONSTANT)
    Q_PROPERTY(qint64 current READ current CONSTANT)
    Q_PROPERTY(int reachedCount READ reachedCount CONSTANT)
    Q_PROPERTY(bool hasNext READ hasNext CONSTANT)
    Q_PROPERTY(int nextIndex READ nextIndex CONSTANT)
    Q_PROPERTY(qint64 previousThreshold READ previousThreshold CONSTANT)
    Q_PROPERTY(qint64 nextThreshold READ nextThreshold CONSTANT)
    Q_PROPERTY(QString nextLabel READ nextLabel CONSTANT)
    Q_PROPERTY(qint64 remaining READ remaining CONSTANT)
    Q_PROPERTY(double segmentProgress READ segmentProgress CONSTANT)

public:
    // A default view is the progress at zero words, with whatever ladder the engine gives, not an
    // empty object.
    MilestoneProgressView() : MilestoneProgressView(MilestoneEngine::progress(0)) { }
    explicit MilestoneProgressView(MilestoneProgress progress) : m_progress(std::move(progress)) { }

    const MilestoneProgress &progress() const { return m_progress; }

    QVariantList milestones() const;
    qint64 current() const { return m_progress.current; }
    int reachedCount() const { return m_progress.reachedCount; }
    // This and nextIndex read the optional index, while nextThreshold and nextLabel read the
    // optional threshold; they agree as long as both are set or absent together.
    bool hasNext() const { return m_progress.nextIndex.has_value(); }
    int nextIndex() const { return m_progress.nextIndex.value_or(-1); }
    qint64 previousThreshold() const { return m_progress.previousThreshold; }
    qint64 nextThreshold() const { return m_progress.nextThreshold.value_or(0); }
    QString nextLabel() const;
    qint64 remaining() const { return m_progress.remaining; }
    double segmentProgress() const { return m_progress.segmentProgress; }

    friend bool operator==(const MilestoneProgressView &, const MilestoneProgressView &) = default;

private:
    MilestoneProgress m_progress;
};

// Lets a QVariant carry the view by value.
Q_DECLARE_METATYPE(MilestoneProgressView)
