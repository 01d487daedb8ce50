/*
 * Moves animation time by hand in frame steps, handling pending events after each one.
 */
#include "SteppedAnimationClock.h"

#include <QCoreApplication>

#include <algorithm>

SteppedAnimationClock::SteppedAnimationClock()
{
    install();
}

SteppedAnimationClock::~SteppedAnimationClock()
{
    uninstall();
}

void SteppedAnimationClock::advanceBy(qint64 ms)
{
    constexpr qint64 frameMs = 16;
    const qint64 end = m_elapsedMs + ms;
    while (m_elapsedMs < end) {
        // The last step is cut to the end: from 0, 40 ms runs as 16, 32, 40.
        m_elapsedMs = std::min(end, m_elapsedMs + frameMs);
        advance();
        QCoreApplication::processEvents();
    }
}
