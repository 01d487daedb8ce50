// The theme's own pieces: the eyebrow label and the accessible base controls.
#include "UiShotComponent.h"

namespace {

UiShotScene eyebrow(const UiShotRequest &)
{
    return {R"(
import QtQuick
import Vexlo

QuibEyebrow {
    objectName: "eyebrow"
    text: args.text
}
)",
            {},
            {}};
}

UiShotScene controls(const UiShotRequest &)
{
    return {R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: column.implicitWidth + 32
    implicitHeight: column.implicitHeight + 32
    color: Quib.surfaceBackground

    Column {
        id: column
        x: 16
        y: 16
        spacing: 12

        Row {
            spacing: 8
            QuibButton { objectName: "button"; text: "Speichern" }
            QuibButton { objectName: "disabledButton"; text: "Löschen"; enabled: false }
            QuibIconButton { objectName: "iconButton"; symbol: "mic"; accessibleName: "Mikrofon" }
        }
        QuibToggle { objectName: "toggleOn"; text: "Text bereinigen"; checked: true; width: 220 }
        QuibToggle { objectName: "toggleOff"; text: "Medien pausieren"; width: 220 }
        Column {
            width: 220
            QuibNavItem { objectName: "navSelected"; text: "Start"; symbol: "waveform"; selected: true; width: parent.width }
            QuibNavItem { objectName: "navItem"; text: "Verlauf"; symbol: "sparkles"; width: parent.width }
        }
    }
}
)",
            {},
            {}};
}

const UiShotRegistration registration({
        {QStringLiteral("eyebrow"),
         QStringLiteral("the small upper-case monospaced label"),
         {},
         {{QStringLiteral("text"), QStringLiteral("Letzte Diktate"),
           QStringLiteral("the label's string, shown upper case")}},
         eyebrow},
        {QStringLiteral("controls"),
         QStringLiteral("buttons, toggles and nav items on the window background"),
         {},
         {},
         controls},
});

} // namespace
