/*
 * Moves animation time on by at most 16 ms a step, so 40 from zero gives 16, 32, 40.
 */
#include "UiShotClock.h"

#include <QCoreApplication>

#include <algorithm>

void UiShotClock::advanceTo(qint64 ms)
{
    constexpr qint64 frameMs = 16;
    do {
        m_elapsedMs = std::min(ms, m_elapsedMs + frameMs);
        advance();
        QCoreApplication::processEvents();
    } while (m_elapsedMs < ms);
}
