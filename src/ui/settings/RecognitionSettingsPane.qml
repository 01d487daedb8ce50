// Which recogniser turns speech into text, how ready it is, and for whisper.cpp which model file
// it reads: one of four sizes (downloaded into the models folder) or any file chosen by hand.
import QtQuick
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: pane

    readonly property QtObject runtime: typeof speechRuntime !== "undefined" ? speechRuntime : null
    readonly property var picker: typeof filePicker !== "undefined" && filePicker ? filePicker
                                                                                  : ownPicker
    readonly property string chosen: SettingsSections.recogniser(provider.value)
    readonly property var readiness: runtime ? runtime.selectedReadiness : null

    objectName: "recognitionPane"
    spacing: 24

    SettingValue {
        id: provider
        key: "stt_provider"
        fallback: "parakeet"
    }

    FilePicker {
        id: ownPicker
        parentWindow: pane.Window.window
    }

    SettingsGroup {
        objectName: "recogniserGroup"
        title: Loc.L("settings.stt.header")
        footer: Loc.L(SettingsSections.recogniserFooterKey(pane.chosen))

        SettingsRow {
            title: Loc.L("settings.stt.provider")

            SettingsPicker {
                objectName: "recogniserPicker"
                title: Loc.L("settings.stt.provider")
                options: SettingsSections.recognisers
                value: pane.chosen
                labelFor: option => Loc.L(SettingsSections.recogniserLabelKey(option))
                onPicked: option => provider.value = option
            }
        }

        SettingsRow {
            id: readinessRow

            readonly property string status: pane.readiness ? pane.readiness.status.name : ""

            objectName: "readinessRow"
            title: pane.readiness ? pane.readiness.label : ""
            detail: pane.readiness ? pane.readiness.detail : ""

            Rectangle {
                objectName: "readinessDot"
                anchors.verticalCenter: parent.verticalCenter
                visible: !(pane.readiness && pane.readiness.isWorking)
                width: 8
                height: 8
                radius: 4
                color: readinessRow.status === "ready" ? Quib.brandBright
                     : readinessRow.status === "failed" ? Quib.statusError : Quib.textTertiary
            }
            SettingsProgressBar {
                objectName: "readinessProgress"
                anchors.verticalCenter: parent.verticalCenter
                visible: pane.readiness !== null && pane.readiness.isWorking
                width: 160
                value: pane.readiness ? pane.readiness.progress : undefined
            }
        }
    }

    Loader {
        Layout.fillWidth: true
        active: pane.chosen === "whisper-cli" && pane.runtime !== null
        visible: active
        sourceComponent: whisperModel
    }

    Component {
        id: whisperModel

        SettingsGroup {
            id: group

            readonly property QtObject store: pane.runtime.whisperCLIModelStore
            readonly property var storeReadiness: store.modelReadiness

            function descriptionOf(filename) {
                const model = store.availableModels.find(m => m.filename === filename)
                return model ? Loc.L(model.descriptionKey) : ""
            }

            objectName: "whisperModelGroup"
            title: Loc.L("settings.stt.whispercpp.header")

            Component.onCompleted: store.prepare()

            SettingValue {
                id: modelPath
                key: "model_path"
                fallback: ""
            }

            SettingsRow {
                title: Loc.L("settings.stt.whispercpp.model")

                SettingsPicker {
                    objectName: "modelPicker"
                    title: Loc.L("settings.stt.whispercpp.model")
                    options: group.store.availableModels.map(model => model.filename)
                    value: group.store.selectedModelFile
                    detailFor: option => group.descriptionOf(option)
                    onPicked: option => group.store.selectedModelFile = option
                }
            }

            SettingsRow {
                objectName: "modelDownloadRow"
                title: Loc.L("settings.stt.whispercpp.download.title", group.store.selectedModelFile)
                detail: group.descriptionOf(group.store.selectedModelFile)

                SettingsButton {
                    objectName: "modelDownload"
                    text: Loc.L("settings.stt.whispercpp.download")
                    symbol: "arrow.down.circle"
                    enabled: group.storeReadiness.canStartDownload
                    onClicked: group.store.startDownload(group.store.selectedModelFile)
                }
            }

            SettingsRow {
                objectName: "modelFileRow"
                title: Loc.L("settings.stt.whispercpp.file")
                detail: String(modelPath.value) !== "" ? String(modelPath.value)
                                                       : Loc.L("settings.stt.whispercpp.file.none")

                SettingsButton {
                    objectName: "modelChoose"
                    text: Loc.L("settings.stt.whispercpp.choose")
                    onClicked: pane.picker.pick({
                        title: Loc.L("settings.stt.whispercpp.choose.title"),
                        nameFilters: [Loc.L("settings.stt.whispercpp.filter") + " (*.bin)",
                                      Loc.L("settings.stt.whispercpp.filter.all") + " (*)"]
                    }, path => {
                        if (path !== "")
                            group.store.setModelPath(path)
                    })
                }
            }
        }
    }
}
