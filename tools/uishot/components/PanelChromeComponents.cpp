// The selection panels' shared pieces, each on a dark backdrop with room for its glow: key cap,
// state row, pulse dot, close button and the layered background.
#include "UiShotComponent.h"

namespace {

// One piece centred on the panel surface, `margin` free on every side.
UiShotScene onBackdrop(const QByteArray &piece)
{
    // The piece's text lands inside holder in the same QML document, so it can use the id
    // backdrop, as the state row and the pulse dot do for backdrop.animating. holder has no size
    // of its own; childrenRect measures the piece, and the margin is added twice: a piece of 12 x
    // 12 gives a backdrop of 44 x 44. The arguments are strings, so animating is true for the
    // exact text "true" and false for anything else.
    return {R"(
import QtQuick
import Vexlo

Rectangle {
    id: backdrop
    readonly property real margin: 16
    readonly property bool animating: args.animating === "true"
    implicitWidth: holder.childrenRect.width + 2 * margin
    implicitHeight: holder.childrenRect.height + 2 * margin
    color: Quib.surfaceBackground

    Item {
        id: holder
        x: backdrop.margin
        y: backdrop.margin
)" + piece + R"(
    }
}
)",
            {},
            {}};
}

UiShotScene keyCap(const UiShotRequest &)
{
    return onBackdrop(R"(QuibKeyCap { objectName: "keyCap"; label: args.label })");
}

UiShotScene stateRow(const UiShotRequest &)
{
    // The width comes as text and needs Number(); the default 440 makes the backdrop 472 wide. The
    // row takes its animating from the backdrop's bool, since args.animating itself is a string.
    return onBackdrop(R"(QuibStateRow {
        objectName: "stateRow"
        width: Number(args.width)
        icon: args.icon
        title: args.title
        detail: args.detail
        tint: args.tint
        animating: backdrop.animating
    })");
}

UiShotScene pulseDot(const UiShotRequest &)
{
    // The fixed 12 x 12 item is what childrenRect measures, so the picture's size does not depend
    // on the dot's own size, which is only centred in it.
    return onBackdrop(R"(Item {
        width: 12
        height: 12
        QuibPulseDot { objectName: "pulseDot"; anchors.centerIn: parent; animating: backdrop.animating }
    })");
}

UiShotScene closeButton(const UiShotRequest &)
{
    return onBackdrop(R"(QuibCloseButton { objectName: "closeButton" })");
}

UiShotScene panelBackground(const UiShotRequest &)
{
    // The background is the root itself, without onBackdrop: the picture is exactly width x
    // height, with no margin around it.
    return {R"(
import QtQuick
import Vexlo

QuibPanelBackground {
    objectName: "panelBackground"
    implicitWidth: Number(args.width)
    implicitHeight: Number(args.height)
}
)",
            {},
            {}};
}

// Both pulsing pieces list this argument. It must stay above the registration, which copies it:
// objects at namespace scope in one file are initialised from top to bottom.
const UiShotArgument animatingArgument{QStringLiteral("animating"), QStringLiteral("false"),
                                       QStringLiteral("true: the pulsing look")};

// Constructed during static initialisation, so no call elsewhere is needed to add a component. The
// empty list after each description is where other components name their states; these pieces have
// none and are steered by arguments alone.
const UiShotRegistration registration({
        {QStringLiteral("chrome-kbd"),
         QStringLiteral("a key cap of a keyboard hint"),
         {},
         {{QStringLiteral("label"), QStringLiteral("R"), QStringLiteral("the key's name")}},
         keyCap},
        {QStringLiteral("chrome-state-row"),
         QStringLiteral("a panel's status row: tinted icon, title, detail"),
         {},
         {{QStringLiteral("icon"), QStringLiteral("sparkles"), QStringLiteral("symbol name")},
          {QStringLiteral("title"), QStringLiteral("Text wird verbessert"),
           QStringLiteral("at most two lines")},
          {QStringLiteral("detail"), QStringLiteral("Anthropic · claude-sonnet"),
           QStringLiteral("one line")},
          {QStringLiteral("tint"), QStringLiteral("#2EAB73"), QStringLiteral("the icon's colour")},
          {QStringLiteral("width"), QStringLiteral("440"), QStringLiteral("the row's width")},
          animatingArgument},
         stateRow},
        {QStringLiteral("chrome-pulse-dot"),
         QStringLiteral("the status dot of a panel's header"),
         {},
         {animatingArgument},
         pulseDot},
        {QStringLiteral("chrome-close"),
         QStringLiteral("a panel's round close button"),
         {},
         {},
         closeButton},
        {QStringLiteral("panel-background"),
         QStringLiteral("the layered background of a selection panel"),
         {},
         {{QStringLiteral("width"), QStringLiteral("480"), QStringLiteral("panel width")},
          {QStringLiteral("height"), QStringLiteral("196"), QStringLiteral("panel height")}},
         panelBackground},
});

} // namespace
