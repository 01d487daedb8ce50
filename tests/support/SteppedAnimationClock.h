#pragma once

#include <QAnimationDriver>

// The time of every Qt Quick animation of the process while installed: it stands still until
// advanced, then moves on in frame-sized steps, so a test reads an animation at an exact moment
// however busy the machine is. Make it before the process shows its first window: a shown window's
// render loop keeps its own clock installed from then on.
class SteppedAnimationClock : public QAnimationDriver
{
    Q_OBJECT
public:
    // Installs itself; uninstalls when destroyed.
    SteppedAnimationClock();
    ~SteppedAnimationClock() override;

    qint64 elapsed() const override { return m_elapsedMs; }
    void advanceBy(qint64 ms);

private:
    qint64 m_elapsedMs = 0;
};
