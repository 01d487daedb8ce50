// The settings panel the dashboard lays over its window: a sidebar of the sections and the
// chosen section's pane under its title, in a scrolling area.
//
// `section` is the shown section's raw value ("account", "general", …); the panel's own
// sidebar assigns it, and the host keeps it in step both ways. With `closeAction` (a function)
// the header shows a close button that calls it, and Escape calls it too. The panel's size
// limits are its Layout properties; the host lays it out within them.
//
// The sections and their order come from SettingsSections; the pane of a section is the file
// <Section>SettingsPane.qml beside this one and is built anew each time its section is chosen.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: panel

    property string section: "general"
    property var closeAction: null

    readonly property var sections: SettingsSections.names
    readonly property Item pane: paneLoader.item

    objectName: "settingsPanel"
    Layout.minimumWidth: 720
    Layout.preferredWidth: 860
    Layout.maximumWidth: 980
    Layout.minimumHeight: 480
    Layout.preferredHeight: 600
    Layout.maximumHeight: 720
    implicitWidth: Layout.preferredWidth
    implicitHeight: Layout.preferredHeight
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
        objectName: "settingsSidebar"
        width: 200
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: Quib.surfaceSunken

        Column {
            x: 10
            y: 18
            width: parent.width - 20
            spacing: 2

            QuibEyebrow {
                leftPadding: 10
                bottomPadding: 10
                text: Loc.L("settings.title")
                color: Quib.textQuaternary
            }

            Repeater {
                model: panel.sections
                QuibNavItem {
                    required property string modelData
                    objectName: "settingsSection_" + modelData
                    width: parent.width
                    text: Loc.L("settings.section." + modelData)
                    symbol: SettingsSections.symbol(modelData)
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

    Item {
        id: content
        anchors.left: sectionList.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        QuibText {
            id: title
            objectName: "settingsSectionTitle"
            anchors.left: parent.left
            anchors.leftMargin: 28
            anchors.right: closeButton.left
            anchors.rightMargin: 12
            anchors.top: parent.top
            anchors.topMargin: 20
            text: Loc.L("settings.section." + panel.section)
            face: "DMSerifDisplay-Regular"
            size: 24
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

        QuibHairline {
            id: headerRule
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: title.bottom
            anchors.topMargin: 16
        }

        Flickable {
            id: scroller
            objectName: "settingsScroll"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: headerRule.bottom
            anchors.bottom: parent.bottom
            clip: true
            contentWidth: width
            contentHeight: paneLoader.height + 2 * 24
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: ScrollBar {
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded
                                                                 : ScrollBar.AlwaysOff
                contentItem: Rectangle {
                    implicitWidth: 6
                    radius: 3
                    color: Quib.strokeStrong
                }
            }

            Loader {
                id: paneLoader
                objectName: "settingsPane"
                x: 28
                y: 24
                width: scroller.width - 56
                height: item ? item.implicitHeight : 0
                source: SettingsSections.pane(panel.section)
                onSourceChanged: scroller.contentY = 0
            }
        }
    }

    QuibHairlineBorder {
        radius: panel.radius
    }
}
