#pragma once

#include "hotkey/Beeper.h"

#include <memory>

// The X server's bell, rung on Qt's own X11 connection: the desktop plays its alert sound for it
// (or flashes, as the user set it up).
class XcbBeeper : public Beeper
{
    Q_OBJECT
public:
    using Beeper::Beeper;

    // An XcbBeeper when the application runs on Qt's X11 platform, else a CountingBeeper.
    static std::unique_ptr<Beeper> forThisPlatform(QObject *parent = nullptr);

    void beep() override;
};
