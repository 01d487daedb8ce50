// The six global shortcuts, one row each: its title, and the recorder that shows and records its
// combination. A combination another program holds cannot fire; its row says so in the warning
// colour until the grab succeeds. Reads `shortcutTitles` and the recorder's objects from the view
// environment.
import QtQuick
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: pane

    readonly property QtObject titles: typeof shortcutTitles !== "undefined" ? shortcutTitles : null

    objectName: "shortcutsPane"
    spacing: 24

    SettingsGroup {
        objectName: "shortcutGroup"
        title: Loc.L("settings.shortcuts.header")
        footer: Loc.L("settings.shortcuts.footer")

        Repeater {
            model: pane.titles ? pane.titles.names : []

            Item {
                id: row

                required property string modelData
                required property int index
                readonly property string warning: pane.titles.revision,
                                                  pane.titles.warning(modelData)

                objectName: "shortcutRow_" + modelData
                Layout.fillWidth: true
                implicitHeight: Math.max(labels.implicitHeight, recorder.implicitHeight) + 20

                QuibHairline {
                    visible: row.index > 0
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 14
                }

                ColumnLayout {
                    id: labels
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    // The flexible space before the recorder is at least 16.
                    anchors.right: recorder.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    QuibText {
                        objectName: "shortcutTitle_" + row.modelData
                        Layout.fillWidth: true
                        text: Loc.L("settings.shortcuts." + row.modelData)
                        face: "SpaceGrotesk-Light"
                        size: 13
                        weight: Font.Medium
                        wrapMode: Text.Wrap
                    }
                    Loader {
                        Layout.fillWidth: true
                        active: row.warning !== ""
                        visible: active
                        sourceComponent: QuibText {
                            objectName: "shortcutWarning_" + row.modelData
                            text: row.warning
                            size: 11
                            color: Quib.statusWarning
                            wrapMode: Text.Wrap
                        }
                    }
                }

                ShortcutRecorderField {
                    id: recorder
                    objectName: "shortcutRecorder_" + row.modelData
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.modelData
                }
            }
        }
    }
}
