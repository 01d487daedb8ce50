/*
 * Does all its work in the constructor; what lives on are the handlers given to the two
 * registrations. Each carries the router, a trigger and a phase, and starts a task around handle()
 * when called. As press and release run in separate tasks, a release can enter the router while
 * the start of its press is still awaited.
 */
#include "hotkey/HotkeyModule.h"

#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/MainThreadTask.h"

namespace {

using Trigger = DictationTriggerRouter::Trigger;
using Phase = DictationTriggerRouter::Phase;

HotkeyModule::Handler handlerFor(const std::shared_ptr<DictationTriggerRouter> &router,
                                 Trigger trigger, Phase phase)
{
    return [router, trigger, phase] {
        // The inner lambda copies the captures, so it keeps the router alive without depending on
        // the handler object.
        MainThreadTask::start([router, trigger, phase] { return router->handle(trigger, phase); });
    };
}

} // namespace

HotkeyModule::HotkeyModule(std::shared_ptr<DictationTriggerRouter> router,
                           const Registration &registerKeyDown, const Registration &registerKeyUp)
{
    const auto bind = [&](const QString &name, Trigger trigger, bool withRelease) {
        registerKeyDown(name, handlerFor(router, trigger, Phase::press));
        if (withRelease)
            registerKeyUp(name, handlerFor(router, trigger, Phase::release));
    };
    bind(DictationShortcuts::dictationPrimary, Trigger::dictate, true);
    bind(DictationShortcuts::dictationCommand, Trigger::command, true);
    bind(DictationShortcuts::dictationHumanized, Trigger::humanized, true);
    // No key-up handler, as the router maps a selection release to nothing.
    bind(DictationShortcuts::translateSelection, Trigger::translateSelection, false);
    bind(DictationShortcuts::improveSelection, Trigger::improveSelection, false);
    bind(DictationShortcuts::readSelection, Trigger::readSelection, false);
}

HotkeyModule::Registration HotkeyModule::keyDownRegistration(GlobalShortcuts &library)
{
    // The library is held by reference and must outlive the registration.
    return [&library](const QString &name, Handler handler) {
        library.onKeyDown(name, std::move(handler));
    };
}

HotkeyModule::Registration HotkeyModule::keyUpRegistration(GlobalShortcuts &library)
{
    return [&library](const QString &name, Handler handler) {
        library.onKeyUp(name, std::move(handler));
    };
}
