// The shortcut step's pane: the primary dictation shortcut as large key caps, and under it the
// recorder that changes it. The caps are read again when the pane appears, whenever the
// application becomes active (a change made in the settings) and when the recorder stores one.
// With no shortcut (cleared) the caps show the default's look, Alt and Space.
//
// Needs `shortcutTitles` and the recorder's objects from the view environment.
//
//     HotkeyArt { }
import QtQuick
import Vexlo

Column {
    id: art

    property var caps: []

    function reread() {
        const names = typeof shortcutTitles !== "undefined"
                ? shortcutTitles.keyNames("dictationPrimary") : []
        caps = names.length > 0 ? names : ["Alt", Loc.L("onboarding.hotkey.key.space")]
    }

    spacing: 22

    Component.onCompleted: reread()
    onVisibleChanged: if (visible) reread()

    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                art.reread()
        }
    }

    // The Space word follows the language.
    Connections {
        target: Loc
        function onRevisionChanged() { art.reread() }
    }

    OnboardingHotkeyKeys {
        objectName: "hotkeyKeys"
        anchors.horizontalCenter: parent.horizontalCenter
        keys: art.caps
        large: true
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        QuibText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Loc.L("onboarding.hotkey.recordhint")
            face: "SpaceGrotesk-Light"
            size: 12
            color: Quib.textTertiary
        }

        ShortcutRecorderField {
            objectName: "hotkeyRecorder"
            anchors.horizontalCenter: parent.horizontalCenter
            name: "dictationPrimary"
            controlSize: ShortcutRecorderButton.Large
            onChange: art.reread()
        }
    }
}
