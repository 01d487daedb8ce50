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

template<typename Object>
Object *keep(UiShotScene &scene, const QString &name, std::unique_ptr<Object> object)
{
    Object *kept = object.get();
    scene.properties.insert(name, QVariant::fromValue<QObject *>(kept));
    scene.objects.push_back(std::move(object));
    return kept;
}

} // namespace

GlobalShortcuts &addShortcutObjects(UiShotScene &scene)
{
    auto *grabber = new NoDisplayGrabber;
    auto library = std::make_unique<GlobalShortcuts>(SettingsStore::standard(), *grabber);
    // A child, the grabber goes after the library's own clean-up.
    grabber->setParent(library.get());
    DictationShortcuts::declareAll(*library);
    GlobalShortcuts &shortcuts = *library;
    // The scene's objects go first to last: the library, last, outlives what reads it.
    keep(scene, QStringLiteral("keyEquivalentRegistry"), std::make_unique<KeyEquivalentRegistry>());
    keep(scene, QStringLiteral("systemBeeper"), std::make_unique<CountingBeeper>());
    keep(scene, QStringLiteral("shortcutTitles"), std::make_unique<ShortcutTitles>(shortcuts));
    keep(scene, QStringLiteral("globalShortcuts"), std::move(library));
    return shortcuts;
}
