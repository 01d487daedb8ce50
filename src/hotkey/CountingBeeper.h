#pragma once

#include "hotkey/Beeper.h"

// A beeper that makes no sound and only counts.
class CountingBeeper : public Beeper
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using Beeper::Beeper;

    void beep() override;
    int count() const { return m_count; }

Q_SIGNALS:
    void countChanged();

private:
    int m_count = 0;
};
