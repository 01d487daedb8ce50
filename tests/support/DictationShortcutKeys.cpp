/*
 * Connects the grabbed dictation shortcuts to a recording controller. The shortcuts are declared
 * first; then a router with the recording actions goes to the hotkey module, together with the
 * registrations for key presses and releases.
 */
#include "DictationShortcutKeys.h"

#include "core/dictation/RecordingController.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/DictationTriggerRouter.h"
#include "models/DictationSettings.h"

DictationShortcutKeys::DictationShortcutKeys(RecordingController &controller,
                                             SettingsStore &settings)
    : m_shortcuts(settings, m_grabber)
{
    DictationShortcuts::declareAll(m_shortcuts);
    const auto none = []() -> QCoro::Task<> { co_return; };
    // The actions are matched by position, so their order matters: start, toggle and stop come
    // first. The lambdas hold the controller by reference, so it must outlive this object.
    DictationTriggerRouter::Actions actions{
            [&controller] { return controller.startRecording(std::nullopt); },
            [&controller] { return controller.toggleRecording(std::nullopt); },
            [&controller] { return controller.stopRecording(); },
            none,
            none,
            none,
            none,
            none,
            none};
    m_hotkeys =
            std::make_unique<HotkeyModule>(std::make_shared<DictationTriggerRouter>(
                                                   DictationSettings(settings), std::move(actions)),
                                           HotkeyModule::keyDownRegistration(m_shortcuts),
                                           HotkeyModule::keyUpRegistration(m_shortcuts));
}
