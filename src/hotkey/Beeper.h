#pragma once

#include <QObject>

// The desktop's alert sound, which the shortcut recorder gives for a combination it refuses.
// The X11 implementation is XcbBeeper (src/platform/x11); CountingBeeper stands in where there
// is no X server (the offscreen platform, the snapshot tool, tests).
class Beeper : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void beep() = 0;
};
