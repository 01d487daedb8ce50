// The theme's own pieces: the logo mark, the page toolbar, the eyebrow label, the soft shape and
// the accessible base controls.
#include "UiShotComponent.h"

namespace {

// Builds scenes for single theme controls, each a fixed QML string that reads its values from the
// context property args, so the builders ignore the request they are handed. The values are the
// defaults from the registration at the end, replaced by those from the command line, and arrive
// as text, which is why the QML converts numbers with Number(). A name read from args must be
// registered for the same component, otherwise the QML sees undefined.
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

// By default args.size is the text "128" and the mark gets the size 128. The picture follows the
// item's implicit size unless the options give another.
UiShotScene pulseMark(const UiShotRequest &)
{
    return {R"(
import QtQuick
import Vexlo

PulseMark {
    objectName: "pulseMark"
    size: Number(args.size)
}
)",
            {},
            {}};
}

// An absent crumb is undefined in args and becomes null here. The repeater makes as many buttons
// as trailing says and picks symbols by index modulo 3: with 4, the last one has index 3, shows
// the magnifying glass again and is called "Aktion 4", with the object name trailing3.
UiShotScene toolbar(const UiShotRequest &)
{
    return {R"(
import QtQuick
import Vexlo

QuibToolbar {
    objectName: "toolbar"
    title: args.title
    crumb: args.crumb === undefined ? null : args.crumb

    Repeater {
        model: Number(args.trailing)
        QuibIconButton {
            objectName: "trailing" + index
            symbol: ["magnifyingglass", "plus", "gearshape"][index % 3]
            accessibleName: "Aktion " + (index + 1)
        }
    }
}
)",
            {},
            {}};
}

// The item is larger than the shape by the margin on each side, which leaves room for blur and
// offset inside the image: by default 120 + 2 * 24 = 168 wide and 72 + 2 * 24 = 120 high. The
// shape is looked up by shotState, so the keys must equal the registered states. An offset of
// "4,6" gives the point (4, 6); "4" alone has no second part, so y falls back to 0.
UiShotScene softShape(const UiShotRequest &)
{
    return {R"(
import QtQuick
import Vexlo

Item {
    readonly property real margin: Number(args.margin)
    implicitWidth: Number(args.width) + 2 * margin
    implicitHeight: Number(args.height) + 2 * margin

    QuibSoftShape {
        objectName: "softShape"
        x: parent.margin
        y: parent.margin
        width: Number(args.width)
        height: Number(args.height)
        shape: ({ rectangle: QuibSoftShape.Rectangle, capsule: QuibSoftShape.Capsule,
                  circle: QuibSoftShape.Circle })[shotState]
        radius: Number(args.radius)
        color: args.color
        gradientColors: args.gradient ? args.gradient.split(",") : []
        blur: Number(args.blur)
        offset: Qt.point(Number(args.offset.split(",")[0]), Number(args.offset.split(",")[1] || 0))
    }
}
)",
            {},
            {}};
}

// The background follows the column's implicit size: the column starts at 16, 16, and the added 32
// leaves the same border at the right and bottom.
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
            QuibNavItem { objectName: "navSelected"; text: "Start"; symbol: "house"; selected: true; width: parent.width }
            QuibNavItem { objectName: "navItem"; text: "Verlauf"; symbol: "clock"; width: parent.width }
        }
    }
}
)",
            {},
            {}};
}

// The order of the soft-shape states matters: the first, rectangle, is taken when no state is
// given. crumb has no default on purpose, since a default would put it into args and the toolbar
// scene could no longer tell that it is absent.
const UiShotRegistration registration({
        {QStringLiteral("pulsemark"),
         QStringLiteral("the logo mark"),
         {},
         {{QStringLiteral("size"), QStringLiteral("128"), QStringLiteral("side of the square")}},
         pulseMark},
        {QStringLiteral("toolbar"),
         QStringLiteral("the title bar of a dashboard page"),
         {},
         {{QStringLiteral("title"), QStringLiteral("Verlauf"), QStringLiteral("the page title")},
          {QStringLiteral("crumb"), std::nullopt,
           QStringLiteral("text after the separator; absent: no crumb, no separator")},
          {QStringLiteral("trailing"), QStringLiteral("0"),
           QStringLiteral("how many icon buttons stand at the right end")}},
         toolbar},
        {QStringLiteral("soft-shape"),
         QStringLiteral("a filled, optionally blurred shape inside a margin; states: its shape"),
         {QStringLiteral("rectangle"), QStringLiteral("capsule"), QStringLiteral("circle")},
         {{QStringLiteral("width"), QStringLiteral("120"), QStringLiteral("the shape's width")},
          {QStringLiteral("height"), QStringLiteral("72"), QStringLiteral("the shape's height")},
          {QStringLiteral("radius"), QStringLiteral("16"), QStringLiteral("corner radius")},
          {QStringLiteral("color"), QStringLiteral("#2EAB73"), QStringLiteral("the fill")},
          {QStringLiteral("gradient"), QStringLiteral(""),
           QStringLiteral("radial gradient colours, comma-separated, from the centre out")},
          {QStringLiteral("blur"), QStringLiteral("0"), QStringLiteral("blur radius in pixels")},
          {QStringLiteral("offset"), QStringLiteral("0,0"), QStringLiteral("x,y of the drawing")},
          {QStringLiteral("margin"), QStringLiteral("24"),
           QStringLiteral("transparent space around the shape")}},
         softShape},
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
