#pragma once

#include "hotkey/DictationTriggerRouter.h"

#include <QString>

#include <functional>
#include <memory>

class GlobalShortcuts;

// Binds the six named shortcuts to the router: a key-down handler for each, and a key-up handler
// for the three dictation shortcuts. Every event starts a main-thread task of its own that runs
// the router; the handlers keep the router alive. Holds no state.
class HotkeyModule
{
public:
    using Handler = std::function<void()>;
    using Registration = std::function<void(const QString &name, Handler handler)>;

    HotkeyModule(std::shared_ptr<DictationTriggerRouter> router,
                 const Registration &registerKeyDown, const Registration &registerKeyUp);

    // The library's own registrations, as the container passes them.
    static Registration keyDownRegistration(GlobalShortcuts &library);
    static Registration keyUpRegistration(GlobalShortcuts &library);
};
