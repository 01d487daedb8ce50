// The dashboard window's content: the sidebar and the selected page side by side, and the
// settings panel laid over both. It owns which page shows, whether the settings show and on
// which section; a page is built afresh each time it is chosen and receives the window's
// DashboardActions as `actions`.
//
// A settings request left with the router (tray, Ctrl+,) is taken out when the view appears and
// whenever a new one arrives, so one made while no window was open shows once, on the next.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo
import "../settings"

Rectangle {
    id: shell

    property alias selection: pageActions.selection
    property bool settingsPresented: false
    property string settingsSelection: "general"
    // What chooses the dictionary's import file; none: the desktop's file dialog.
    property QtObject dictionaryFilePicker: null

    // The shared objects of the window's environment; a window built without them (the window
    // alone, in a test) shows an empty history and has no requests to take.
    readonly property QtObject router: typeof settingsRouter !== "undefined" ? settingsRouter : null
    readonly property QtObject history: typeof transcriptionStore !== "undefined"
                                        ? transcriptionStore : null

    function openSettings(section) {
        settingsSelection = section
        settingsPresented = true
    }

    function closeSettings() {
        settingsPresented = false
    }

    function takeSettingsRequest() {
        if (!router)
            return
        const section = router.consumeSectionName()
        if (section !== "")
            openSettings(section)
    }

    objectName: "dashboard"
    implicitWidth: 980
    implicitHeight: 700
    color: Quib.surfaceBackground
    palette.window: Quib.surfaceBackground
    palette.windowText: Quib.textPrimary
    palette.toolTipBase: Quib.surfaceBackground
    palette.toolTipText: Quib.textPrimary

    Component.onCompleted: takeSettingsRequest()

    Connections {
        target: shell.router
        function onPendingSectionChanged() {
            shell.takeSettingsRequest()
        }
    }

    DashboardActions {
        id: pageActions
        onSettingsRequested: shell.openSettings("general")
    }

    // One per page; the Loader makes a new page from it at every switch.
    readonly property var pages: ({
        home: homePage,
        milestones: milestonesPage,
        history: historyPage,
        snippets: snippetsPage,
        dictionary: dictionaryPage,
        scratchpad: scratchpadPage
    })

    Component {
        id: homePage
        HomeView {
            actions: pageActions
            onOpenMilestones: shell.selection = "milestones"
            onOpenDictionary: shell.selection = "dictionary"
            onOpenSnippets: shell.selection = "snippets"
            onOpenSettings: shell.openSettings("general")
        }
    }
    Component {
        id: milestonesPage
        MeilensteineView { actions: pageActions }
    }
    Component {
        id: historyPage
        HistoryView { actions: pageActions }
    }
    Component {
        id: snippetsPage
        DashboardSnippetView { actions: pageActions }
    }
    Component {
        id: dictionaryPage
        DictionaryView { actions: pageActions; filePicker: shell.dictionaryFilePicker }
    }
    Component {
        id: scratchpadPage
        ScratchpadView { actions: pageActions }
    }

    // Takes no input while the settings show: no clicks, no hover, no screen-reader presses.
    SplitView {
        id: mainLayer
        objectName: "dashboardMain"
        anchors.fill: parent
        enabled: !shell.settingsPresented
        orientation: Qt.Horizontal

        handle: Item {
            implicitWidth: 5
            QuibHairline {
                vertical: true
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
            }
        }

        DashboardSidebar {
            objectName: "sidebar"
            SplitView.minimumWidth: 200
            SplitView.preferredWidth: 220
            SplitView.maximumWidth: 240
            selection: shell.selection
            historyCount: shell.history ? shell.history.count : 0
            onChoose: section => shell.selection = section
            onOpenAccount: shell.openSettings("account")
        }

        Loader {
            id: page
            objectName: "dashboardPage"
            SplitView.fillWidth: true
            sourceComponent: shell.pages[shell.selection]
        }
    }

    Item {
        id: overlay

        readonly property var easing: [0, 0, 0.58, 1, 1, 1]

        objectName: "settingsOverlay"
        anchors.fill: parent
        visible: shell.settingsPresented || opacity > 0
        // Fading out, it lets clicks through to the window again.
        enabled: shell.settingsPresented
        opacity: shell.settingsPresented ? 1 : 0
        scale: shell.settingsPresented ? 1 : 0.985

        Behavior on opacity {
            NumberAnimation { duration: 160; easing.type: Easing.Bezier; easing.bezierCurve: overlay.easing }
        }
        Behavior on scale {
            NumberAnimation { duration: 160; easing.type: Easing.Bezier; easing.bezierCurve: overlay.easing }
        }

        Rectangle {
            objectName: "settingsScrim"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.48)

            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onClicked: shell.closeSettings()
            }
        }

        Loader {
            id: panel

            readonly property real widthAvailable: overlay.width - 2 * 34
            readonly property real heightAvailable: overlay.height - 2 * 34

            anchors.centerIn: parent
            active: overlay.visible
            width: item ? Math.max(item.Layout.minimumWidth,
                                   Math.min(item.Layout.maximumWidth, widthAvailable)) : 0
            height: item ? Math.max(item.Layout.minimumHeight,
                                    Math.min(item.Layout.maximumHeight, heightAvailable)) : 0

            sourceComponent: SettingsView {
                closeAction: shell.closeSettings
                onSectionChanged: shell.settingsSelection = section

                Binding on section {
                    value: shell.settingsSelection
                }
            }

            // A click on the panel stays on the panel.
            MouseArea {
                z: -1
                anchors.fill: parent
                hoverEnabled: true
            }
        }
    }
}
