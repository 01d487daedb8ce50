/*
 * Raises the count before signalling, so receivers read the new value.
 */
#include "hotkey/CountingBeeper.h"

void CountingBeeper::beep()
{
    ++m_count;
    Q_EMIT countChanged();
}
