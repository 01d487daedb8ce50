#pragma once

#include <QMutex>
#include <QtGlobal>

// Whether the Silero detector may be used: the last configuration asked for it (`enabled`) and
// its engine has started for that configuration (`ready`). `generation` counts configurations,
// so the outcome of an older start cannot touch a newer one.
struct SileroReadiness
{
    QMutex lock;
    bool enabled = false;
    bool ready = false;
    quint64 generation = 0;
};
