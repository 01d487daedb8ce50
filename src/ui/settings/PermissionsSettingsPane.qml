// Whether Vexlo may use the microphone and the accessibility bus, with a way to grant each, and
// the switch of the sensitive-application guard. The statuses are read again as the pane
// appears and once a second while it shows.
import QtQuick
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: pane

    readonly property QtObject model: typeof permissions !== "undefined" ? permissions : null

    // The look of each status; the microphone's and accessibility's icons differ only while
    // the status is unknown.
    readonly property var looks: ({
        unknown: { textKey: "permissions.status.unknown", color: Quib.textSecondary,
                   microphoneIcon: "#0A84FF", accessibilityIcon: Quib.commandViolet,
                   microphoneAction: "permissions.action.allow" },
        granted: { textKey: "permissions.status.granted", color: Quib.brandBright,
                   microphoneIcon: Quib.brandBright, accessibilityIcon: Quib.brandBright,
                   microphoneAction: "permissions.status.granted" },
        denied: { textKey: "permissions.status.denied", color: Quib.statusError,
                  microphoneIcon: Quib.statusError, accessibilityIcon: Quib.statusError,
                  microphoneAction: "permissions.action.opensettings" },
        restricted: { textKey: "permissions.status.restricted", color: Quib.statusWarning,
                      microphoneIcon: Quib.statusWarning, accessibilityIcon: Quib.statusWarning,
                      microphoneAction: "permissions.action.opensettings" }
    })

    function look(status) {
        return looks[status] || looks.unknown
    }

    objectName: "permissionsPane"
    spacing: 24

    PermissionsFace {
        id: access
        permissions: pane.model
        refreshing: pane.visible && pane.model !== null
    }

    SettingValue {
        id: privacyGuard
        key: "privacy_guard_enabled"
        fallback: true
    }

    SettingsGroup {
        title: Loc.L("permissions.required.header")
        headerItems: SettingsButton {
            objectName: "permissionsRefresh"
            text: Loc.L("permissions.refresh")
            symbol: "arrow.clockwise"
            onClicked: access.refreshAll()
        }

        PermissionRow {
            objectName: "microphoneRow"
            symbol: "mic.fill"
            title: Loc.L("permissions.microphone.title")
            description: Loc.L("permissions.microphone.description")
            status: access.microphone
            iconColor: pane.look(status).microphoneIcon
            actionKey: pane.look(status).microphoneAction
            onAction: access.requestMicrophone()
        }
    }

    SettingsGroup {
        title: Loc.L("permissions.optional.header")
        footer: Loc.L("permissions.accessibility.footer")

        PermissionRow {
            objectName: "accessibilityRow"
            symbol: "accessibility"
            title: Loc.L("permissions.accessibility.title")
            description: Loc.L("permissions.accessibility.description")
            status: access.accessibility
            iconColor: pane.look(status).accessibilityIcon
            actionKey: status === "granted" ? "permissions.status.granted" : "permissions.action.allow"
            onAction: access.requestAccessibility()
        }
    }

    SettingsGroup {
        title: Loc.L("permissions.privacy.header")
        footer: Loc.L("permissions.privacyguard.footer")

        SettingsToggleRow {
            objectName: "privacyGuardSwitch"
            text: Loc.L("permissions.privacyguard.toggle")
            checked: privacyGuard.value !== false
            onToggled: {
                privacyGuard.value = checked
                checked = Qt.binding(() => privacyGuard.value !== false)
            }
        }
    }

    component PermissionRow: Item {
        id: row

        property string symbol
        property string title
        property string description
        property string status
        property color iconColor
        property string actionKey

        // What the row shows, for whoever reads it back.
        readonly property string statusText: Loc.L(pane.look(status).textKey)
        readonly property color statusColor: pane.look(status).color
        readonly property string actionLabel: Loc.L(actionKey)
        readonly property bool actionEnabled: status !== "granted"

        signal action()

        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 2 * 16

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Rectangle {
                    objectName: row.objectName + "Icon"
                    readonly property color tint: row.iconColor
                    implicitWidth: 36
                    implicitHeight: 36
                    radius: 8
                    color: Qt.rgba(row.iconColor.r, row.iconColor.g, row.iconColor.b, 0.12)

                    QuibSymbol {
                        anchors.centerIn: parent
                        name: row.symbol
                        size: 16
                        weight: "medium"
                        color: row.iconColor
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    QuibText {
                        Layout.fillWidth: true
                        text: row.title
                        size: 13
                        weight: Font.Medium
                        elide: Text.ElideRight
                    }
                    Row {
                        spacing: 4
                        Rectangle {
                            objectName: row.objectName + "Dot"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 6
                            height: 6
                            radius: 3
                            color: row.statusColor
                        }
                        QuibText {
                            objectName: row.objectName + "Status"
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.statusText
                            size: 11
                            color: row.statusColor
                        }
                    }
                }

                SettingsButton {
                    objectName: row.objectName + "Button"
                    text: row.actionLabel
                    enabled: row.actionEnabled
                    onClicked: row.action()
                }
            }

            QuibText {
                Layout.fillWidth: true
                text: row.description
                size: 11
                color: Quib.textSecondary
                wrapMode: Text.Wrap
            }
        }
    }
}
