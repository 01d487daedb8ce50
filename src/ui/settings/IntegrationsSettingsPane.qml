// Where Vexlo hands its work to other programs: the inbox service that receives each dictation,
// and the local recognition tools (the whisper-cli program and the on-device Whisper model).
import QtQuick
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: pane

    readonly property var picker: typeof filePicker !== "undefined" && filePicker ? filePicker
                                                                                  : ownPicker
    // Why the address being typed is refused; empty while it is taken.
    property string endpointProblem

    objectName: "integrationsPane"
    spacing: 24

    SettingValue { id: inbox; key: "inbox_enabled"; fallback: false }
    SettingValue {
        id: endpoint
        key: "inbox_endpoint"
        fallback: SettingsForms.defaultInboxEndpoint()
        onValueChanged: {
            if (endpointField && endpointField.text !== String(value)) {
                endpointField.text = String(value)
                pane.endpointProblem = ""
            }
        }
    }
    SettingValue {
        id: cliPath
        key: "whisper_cli_path"
        fallback: ""
        onValueChanged: {
            if (cliField && cliField.text !== String(value))
                cliField.text = String(value)
        }
    }
    SettingValue { id: whisperModel; key: "whisperkit_model"; fallback: "openai_whisper-base" }

    FilePicker {
        id: ownPicker
        parentWindow: pane.Window.window
    }

    SettingsGroup {
        title: Loc.L("settings.integrations.inbox.header")
        footer: Loc.L("settings.integrations.inbox.footer")

        SettingsToggleRow {
            objectName: "inboxSwitch"
            text: Loc.L("settings.integrations.inbox")
            detail: Loc.L("settings.integrations.inbox.detail")
            checked: inbox.value === true
            onToggled: inbox.value = checked
        }

        SettingsRow {
            objectName: "inboxEndpointRow"
            title: Loc.L("settings.integrations.endpoint")
            detail: pane.endpointProblem
            detailColor: Quib.statusError

            SettingsTextField {
                id: endpointField
                objectName: "inboxEndpointField"
                width: 300
                accessibleName: Loc.L("settings.integrations.endpoint")
                placeholderText: SettingsForms.defaultInboxEndpoint()
                Component.onCompleted: text = String(endpoint.value)
                // Only an address the inbox client takes is stored.
                onTextEdited: {
                    pane.endpointProblem = SettingsForms.inboxEndpointProblem(text)
                    if (pane.endpointProblem === "")
                        endpoint.value = text
                }
            }
        }
    }

    SettingsGroup {
        title: Loc.L("settings.integrations.tools.header")
        footer: Loc.L("settings.integrations.tools.footer")

        SettingsRow {
            title: Loc.L("settings.integrations.cli")
            detail: Loc.L("settings.integrations.cli.detail")

            SettingsTextField {
                id: cliField
                objectName: "whisperCliField"
                width: 220
                accessibleName: Loc.L("settings.integrations.cli")
                Component.onCompleted: text = String(cliPath.value)
                onTextEdited: cliPath.value = text
            }
            SettingsButton {
                objectName: "whisperCliChoose"
                anchors.verticalCenter: parent.verticalCenter
                text: Loc.L("settings.integrations.cli.choose")
                onClicked: pane.picker.pick({
                    title: Loc.L("settings.integrations.cli.choose.title"),
                    nameFilters: [Loc.L("settings.stt.whispercpp.filter.all") + " (*)"]
                }, path => {
                    if (path !== "")
                        cliPath.value = path
                })
            }
        }

        SettingsRow {
            title: Loc.L("settings.integrations.whisperkit")
            detail: Loc.L("settings.integrations.whisperkit.detail")

            SettingsPicker {
                objectName: "whisperModelPicker"
                title: Loc.L("settings.integrations.whisperkit")
                options: {
                    const names = SettingsForms.whisperModels()
                    const stored = String(whisperModel.value)
                    return names.indexOf(stored) >= 0 ? names : names.concat([stored])
                }
                value: String(whisperModel.value)
                labelFor: name => name.startsWith("openai_whisper-") ? name.slice(15) : name
                onPicked: option => whisperModel.value = option
            }
        }
    }
}
