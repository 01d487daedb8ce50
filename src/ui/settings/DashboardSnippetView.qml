// Stand-in for the dashboard's snippet page until the snippet manager is built: its title bar
// with the plus button. Outside the dashboard's pages it gets the actions that do nothing.
import QtQuick
import Vexlo

Item {
    id: page

    property DashboardActions actions: DefaultDashboardActions

    objectName: "snippetsPage"

    QuibToolbar {
        anchors.left: parent.left
        anchors.right: parent.right
        title: Loc.L("dashboard.nav.snippets")
        crumb: "TRIGGER \u2192 EXPANSION"

        ToolbarActionButtons {
            actions: page.actions
            showPlus: true
        }
    }
}
