#pragma once

#include <QAnimationDriver>

// Time for every animation of the process, standing still until advanced: a shot shows the
// animations as they start, or as they are after advanceTo().
class UiShotClock : public QAnimationDriver
{
    Q_OBJECT
public:
    using QAnimationDriver::QAnimationDriver;

    qint64 elapsed() const override { return m_elapsedMs; }
    // Moves time on in frame-sized steps, so chained and repeated animations run as they would.
    void advanceTo(qint64 ms);

private:
    qint64 m_elapsedMs = 0;
};
