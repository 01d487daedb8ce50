// A dashboard page that is not built yet: its title bar with the page's button cluster over an
// empty page.
import QtQuick
import Vexlo

Item {
    id: page

    required property DashboardActions actions
    // The page's raw value: "history", "milestones", …
    required property string section
    property bool showSearch: false
    property bool showPlus: false

    objectName: section + "Page"

    QuibToolbar {
        anchors.left: parent.left
        anchors.right: parent.right
        title: Loc.L("dashboard.nav." + page.section)

        ToolbarActionButtons {
            actions: page.actions
            showSearch: page.showSearch
            showPlus: page.showPlus
        }
    }
}
