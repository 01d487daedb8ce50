// The shortcut recorder of the settings and the onboarding, driven as a user would: a click on
// the field, then chords of keys.
#include "UiShotComponent.h"
#include "UiShotInput.h"

#include "hotkey/CountingBeeper.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/KeyEquivalentRegistry.h"
#include "hotkey/ShortcutGrabber.h"
#include "support/SettingsStore.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The offscreen platform has no X server to grab keys on, as a Wayland session would not.
class NoDisplayGrabber : public ShortcutGrabber
{
public:
    using ShortcutGrabber::ShortcutGrabber;
    // Fails for every shortcut alike, so no global shortcut is ever active in the shot, whatever
    // keys are pressed.
    Status<ShortcutError> grab(const KeyboardShortcut &) override
    {
        return Status<ShortcutError>::failure(ShortcutError::unavailable());
    }
    // Nothing to release, since grab() never succeeds.
    void ungrab(const KeyboardShortcut &) override { }
};

UiShotScene recorder(const UiShotRequest &request)
{
    // Made before the shortcuts because their constructor takes a reference to it. It has no owner
    // until setParent below hands it over.
    auto *grabber = new NoDisplayGrabber;
    auto shortcuts = std::make_unique<GlobalShortcuts>(SettingsStore::standard(), *grabber);
    // A child, the grabber goes after the library's own clean-up.
    grabber->setParent(shortcuts.get());
    auto keyEquivalents = std::make_unique<KeyEquivalentRegistry>();
    auto beeper = std::make_unique<CountingBeeper>();
    // The shortcuts have to be declared before the QML is loaded, so that the field finds the one
    // its name argument asks for, such as "dictationPrimary".
    DictationShortcuts::declareAll(*shortcuts);

    // The properties take plain pointers, so this has to happen while the three unique_ptrs still
    // hold their objects. The invisible Text makes the beeper's count readable in the item tree
    // under the name "beepCount" without changing the picture. Any size other than "large" gives
    // the regular button.
    UiShotScene scene{
            R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: Math.max(field.implicitWidth, 200) + 32
    implicitHeight: field.implicitHeight + 32
    color: Quib.surfaceBackground

    ShortcutRecorderField {
        id: field
        objectName: "recorderField"
        x: 16
        y: 16
        name: args.name
        controlSize: args.size === "large" ? ShortcutRecorderButton.Large
                                           : ShortcutRecorderButton.Regular
    }
    Text {
        objectName: "beepCount"
        visible: false
        text: systemBeeper.count
    }
}
)",
            {{QStringLiteral("globalShortcuts"), QVariant::fromValue(shortcuts.get())},
             {QStringLiteral("keyEquivalentRegistry"), QVariant::fromValue(keyEquivalents.get())},
             {QStringLiteral("systemBeeper"), QVariant::fromValue(beeper.get())}},
            {}};
    // From here on the scene owns the three objects, and the pointers in its properties stay valid
    // as long as it holds them.
    scene.objects.push_back(std::move(beeper));
    scene.objects.push_back(std::move(keyEquivalents));
    scene.objects.push_back(std::move(shortcuts));
    scene.act = [keys = request.text(QStringLiteral("keys"))](QQuickWindow &window,
                                                              QQuickItem &root) -> QString {
        // Found by the objectName set in the QML above; the two strings have to stay the same.
        auto *field = root.findChild<QQuickItem *>(QStringLiteral("recorderField"));
        if (!field)
            return QStringLiteral("The recorder field is missing");
        // The click has to come before the keys, as it starts the recording that the chords are
        // meant for. With no keys given, the field is left in that recording look.
        UiShotInput::click(window, *field);
        // pressChords returns the name of a key it does not know, or an empty string when it knew
        // them all.
        if (const QString unknown = UiShotInput::pressChords(window, keys); !unknown.isEmpty())
            return QStringLiteral("No key named \"%1\"").arg(unknown);
        return {};
    };
    return scene;
}

// The keys are separate chords, pressed one after the other: "ctrl+alt+k,escape" would be two,
// split at the comma.
const UiShotRegistration registration({
        {QStringLiteral("recorder"),
         QStringLiteral("the shortcut recorder field after a click and the given keys"),
         {},
         {{QStringLiteral("name"), QStringLiteral("dictationPrimary"),
           QStringLiteral("the global shortcut it edits; \"\" for none")},
          {QStringLiteral("size"), QStringLiteral("regular"), QStringLiteral("regular or large")},
          {QStringLiteral("keys"), QStringLiteral(""),
           QStringLiteral("comma-separated chords pressed after the click, as \"ctrl+alt+k\"; "
                          "\"\" leaves it recording")}},
         recorder},
});

} // namespace
