// Tells when the item it watches first comes on screen (visible, in a window); it never turns
// back. The onboarding's endless animations start from it, so each new view starts at rest.
//
//     OnScreen { id: onScreen; item: root }
//     SequentialAnimation { running: onScreen.appeared; … }
import QtQuick

QtObject {
    property Item item
    readonly property bool shown: item !== null && item.visible && item.Window.window !== null
    property bool appeared: false

    onShownChanged: if (shown) appeared = true
    Component.onCompleted: if (shown) appeared = true
}
