#include "UiShotShortcuts.h"

#include "hotkey/CountingBeeper.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/KeyEquivalentRegistry.h"
#include "hotkey/ShortcutGrabber.h"
#include "hotkey/ShortcutTitles.h"
#include "support/SettingsStore.h"

namespace {

// The offscreen platform has no X server to grab keys on, as a Wayland session would not.
class NoDisplayGrabber : public ShortcutGrabber
{
public:
    using ShortcutGrabber::ShortcutGrabber;
    Status<ShortcutError> grab(const KeyboardShortcut &) override
    {
        return Status<ShortcutError>::failure(ShortcutError::unavailable());
    }
    void ungrab(const KeyboardShortcut &) override { }
};

// A display where every combination can be taken but those another program holds.
class HeldKeysGrabber : public ShortcutGrabber
{
public:
    explicit HeldKeysGrabber(QList<KeyboardShortcut> held) : m_held(std::move(held)) { }
    Status<ShortcutError> grab(const KeyboardShortcut &shortcut) override
    {
        if (m_held.contains(shortcut))
            return Status<ShortcutError>::failure(
                    ShortcutError::heldByOtherApplication(shortcut.description()));
        return {};
    }
    void ungrab(const KeyboardShortcut &) override { }

private:
    QList<KeyboardShortcut> m_held;
};

GlobalShortcuts &addShortcutObjects(UiShotScene &scene, ShortcutGrabber *grabber)
{
    auto library = std::make_unique<GlobalShortcuts>(SettingsStore::standard(), *grabber);
    // A child, the grabber goes after the library's own clean-up.
    grabber->setParent(library.get());
    DictationShortcuts::declareAll(*library);
    GlobalShortcuts &shortcuts = *library;
    // The scene's objects go first to last: the library, last, outlives what reads it.
    scene.keep(QStringLiteral("keyEquivalentRegistry"), std::make_unique<KeyEquivalentRegistry>());
    scene.keep(QStringLiteral("systemBeeper"), std::make_unique<CountingBeeper>());
    scene.keep(QStringLiteral("shortcutTitles"), std::make_unique<ShortcutTitles>(shortcuts));
    scene.keep(QStringLiteral("globalShortcuts"), std::move(library));
    return shortcuts;
}

} // namespace

GlobalShortcuts &addShortcutObjects(UiShotScene &scene)
{
    return addShortcutObjects(scene, new NoDisplayGrabber);
}

GlobalShortcuts &addShortcutObjects(UiShotScene &scene, const QStringList &heldNames)
{
    QList<KeyboardShortcut> held;
    for (const DictationShortcuts::Definition &definition : DictationShortcuts::definitions()) {
        if (heldNames.contains(definition.name))
            held.append(definition.defaultShortcut);
    }
    return addShortcutObjects(scene, new HeldKeysGrabber(held));
}
