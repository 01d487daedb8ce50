// The button cluster at the right end of every dashboard page's title bar: the record pill,
// optionally search and plus, and the gear that opens the settings overlay, 6 apart.
//
//     QuibToolbar {
//         title: Loc.L("dashboard.nav.dictionary")
//         ToolbarActionButtons {
//             actions: page.actions      // the shell's DashboardActions
//             showPlus: true
//             onPlus: addSheet.open()    // absent: the button does nothing
//         }
//     }
//
// The pill follows `recordingPill` of the view environment; without one it shows the idle look
// and does nothing.
import QtQuick
import QtQuick.Controls
import Vexlo

Row {
    id: cluster

    property bool showSearch: false
    property bool showPlus: false
    property DashboardActions actions: DefaultDashboardActions
    readonly property LiveRecordingPill pill: typeof recordingPill !== "undefined" ? recordingPill
                                                                                   : null

    signal search()
    signal plus()

    spacing: 6

    QuibButton {
        id: livePill
        objectName: "livePill"
        readonly property bool active: cluster.pill ? cluster.pill.active : false
        readonly property string helpText: Loc.L(cluster.pill ? cluster.pill.helpKey
                                                              : "dashboard.record.start.help")

        anchors.verticalCenter: parent.verticalCenter
        width: 26
        height: 26
        padding: 0
        accessibleName: helpText
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: helpText

        contentItem: Item {
            QuibSymbol {
                anchors.centerIn: parent
                name: cluster.pill ? cluster.pill.symbol : "mic.fill"
                size: 11
                weight: "semibold"
                color: "white"
            }
        }
        background: Rectangle {
            radius: 6
            color: livePill.active ? Quib.statusError : Quib.brandPrimary
        }

        onClicked: {
            if (cluster.pill)
                cluster.pill.click()
        }
    }

    component ClusterButton: QuibIconButton {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 26
        height: 26
        padding: 0
        symbolSize: 13
        symbolColor: Quib.textSecondary
        // No hover look: the symbol alone is the button.
        background: Item {}
    }

    ClusterButton {
        objectName: "toolbarSearch"
        visible: cluster.showSearch
        symbol: "magnifyingglass"
        accessibleName: Loc.L("dashboard.toolbar.search")
        onClicked: cluster.search()
    }

    ClusterButton {
        objectName: "toolbarAdd"
        visible: cluster.showPlus
        symbol: "plus"
        accessibleName: Loc.L("dashboard.toolbar.add")
        onClicked: cluster.plus()
    }

    ClusterButton {
        objectName: "toolbarSettings"
        symbol: "gearshape"
        accessibleName: Loc.L("dashboard.toolbar.settings")
        onClicked: cluster.actions.openSettings()
    }
}
