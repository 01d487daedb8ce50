// The replacements section: the snippet manager, filling the panel below its title (it scrolls
// its own list).
import QtQuick
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: pane

    // The panel gives the pane its whole height instead of scrolling it.
    readonly property bool fillsPanel: true
    // While the edit sheet is open, Escape is the sheet's.
    readonly property bool holdsEscape: manager.sheetOpen

    objectName: "replacementsPane"
    spacing: 24

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 240
        radius: 10
        color: Quib.surfaceBackground
        clip: true

        SnippetSettingsView {
            id: manager
            objectName: "snippetManager"
            anchors.fill: parent
            anchors.margins: 1
            color: "transparent"
        }

        QuibHairlineBorder {
            radius: 10
        }
    }
}
