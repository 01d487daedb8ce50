// Stand-in for the settings panel until its panes are built: a sidebar of the two sections the
// dashboard opens by itself and the chosen section's title.
//
// `section` is the shown section's raw value ("account", "general"); the panel's own sidebar
// assigns it, and the host keeps it in step both ways. With `closeAction` (a function) the
// header shows a close button that calls it, and Escape calls it too. The panel's size limits
// are its Layout properties; the host lays it out within them.
import QtQuick
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: panel

    property string section: "general"
    property var closeAction: null

    readonly property var sections: ["account", "general"]

    objectName: "settingsPanel"
    Layout.minimumWidth: 720
    Layout.preferredWidth: 860
    Layout.maximumWidth: 980
    Layout.minimumHeight: 480
    Layout.preferredHeight: 600
    Layout.maximumHeight: 720
    radius: 12
    color: Quib.surfaceBackground
    clip: true

    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: panel.visible && typeof panel.closeAction === "function"
        onActivated: panel.closeAction()
    }

    Rectangle {
        id: sectionList
        width: 200
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: Quib.surfaceSunken

        Column {
            x: 8
            y: 16
            width: parent.width - 16
            spacing: 4

            Repeater {
                model: panel.sections
                QuibNavItem {
                    required property string modelData
                    objectName: "settingsSection_" + modelData
                    width: parent.width
                    text: Loc.L("settings.section." + modelData)
                    selected: panel.section === modelData
                    onClicked: panel.section = modelData
                }
            }
        }

        QuibHairline {
            vertical: true
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
        }
    }

    QuibText {
        objectName: "settingsSectionTitle"
        anchors.left: sectionList.right
        anchors.leftMargin: 24
        anchors.right: closeButton.left
        anchors.top: parent.top
        anchors.topMargin: 18
        text: Loc.L("settings.section." + panel.section)
        face: "DMSerifDisplay-Regular"
        size: 22
        elide: Text.ElideRight
    }

    QuibIconButton {
        id: closeButton
        objectName: "settingsClose"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        visible: typeof panel.closeAction === "function"
        symbol: "xmark"
        accessibleName: Loc.L("settings.close")
        onClicked: panel.closeAction()
    }

    QuibHairlineBorder {
        radius: panel.radius
    }
}
