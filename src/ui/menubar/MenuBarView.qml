// Stand-in for the menu-bar popover until it is built: the recording state's symbol and the
// footer's four commands. `menuBar` gives the symbol and the commands.
import QtQuick
import QtQuick.Controls
import Vexlo

Rectangle {
    implicitWidth: 280
    implicitHeight: content.implicitHeight + 16
    color: palette.window
    border.color: palette.mid
    radius: 8

    Column {
        id: content
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 2

        Row {
            spacing: 10
            leftPadding: 8
            bottomPadding: 8
            QuibSymbol {
                name: menuBar.statusSymbol
                color: palette.windowText
                size: 18
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Vexlo"
                font.bold: true
            }
        }
        Repeater {
            model: [
                { name: "dashboardItem", key: "menubar.dashboard", run: () => menuBar.openDashboard() },
                { name: "settingsItem", key: "menubar.settings", run: () => menuBar.openSettings() },
                { name: "updatesItem", key: "menubar.updates", run: () => menuBar.checkForUpdates() },
                { name: "quitItem", key: "menubar.quit", run: () => menuBar.quit() }
            ]
            ItemDelegate {
                required property var modelData
                objectName: modelData.name
                width: content.width
                text: Loc.L(modelData.key)
                onClicked: modelData.run()
            }
        }
    }
}
