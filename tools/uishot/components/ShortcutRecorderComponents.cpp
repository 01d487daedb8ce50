// The shortcut recorder of the settings and the onboarding, driven as a user would: a click on
// the field, then chords of keys.
#include "UiShotComponent.h"
#include "UiShotInput.h"
#include "UiShotShortcuts.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

UiShotScene recorder(const UiShotRequest &request)
{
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
            {},
            {}};
    addShortcutObjects(scene);
    scene.act = [keys = request.text(QStringLiteral("keys"))](QQuickWindow &window,
                                                              QQuickItem &root) -> QString {
        auto *field = root.findChild<QQuickItem *>(QStringLiteral("recorderField"));
        if (!field)
            return QStringLiteral("The recorder field is missing");
        UiShotInput::click(window, *field);
        if (const QString unknown = UiShotInput::pressChords(window, keys); !unknown.isEmpty())
            return QStringLiteral("No key named \"%1\"").arg(unknown);
        return {};
    };
    return scene;
}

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
