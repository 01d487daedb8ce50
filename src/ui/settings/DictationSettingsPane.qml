// How a dictation starts and stops: the shortcut's mode, the microphone, the mouse button, the
// auto-stop on silence, the idle pill and pausing media while recording. Each value is read as
// the engine reads it, so an unknown stored text shows what it means.
import QtQuick
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: pane

    readonly property QtObject silero: typeof sileroModel !== "undefined" ? sileroModel : null

    readonly property string mode: hotkeyMode.value === "hold" ? "hold" : "toggle"
    readonly property string mouse: mouseButton.value === "mouse4" || mouseButton.value === "mouse5"
                                    ? mouseButton.value : "off"
    readonly property string detector: vadProvider.value === "silero" ? "silero" : "rms"
    readonly property string device: typeof inputDevice.value === "string"
                                     ? inputDevice.value.trim() : ""
    readonly property bool deviceMissing: device !== ""
                                          && !devices.devices.some(known => known.uid === device)

    // A stored 0 (or no number) reads as absent.
    function number(value, fallback) {
        return typeof value === "number" && value !== 0 && isFinite(value) ? value : fallback
    }

    objectName: "dictationPane"
    spacing: 24

    Component.onCompleted: {
        if (silero)
            silero.refresh()
    }

    SettingValue { id: hotkeyMode; key: "hotkey_mode"; fallback: "toggle" }
    SettingValue { id: inputDevice; key: "input_device_uid"; fallback: "" }
    SettingValue { id: mouseButton; key: "mouse_flow_button"; fallback: "off" }
    SettingValue { id: vadProvider; key: "vad_provider"; fallback: "rms" }
    SettingValue { id: threshold; key: "silence_threshold"; fallback: 0.01 }
    SettingValue { id: timeout; key: "silence_timeout"; fallback: 3.0 }
    SettingValue { id: idlePill; key: "show_idle_pill"; fallback: true }
    SettingValue { id: mediaPause; key: "media_remote_enabled"; fallback: false }

    InputDeviceList {
        id: devices
    }

    SettingsGroup {
        title: Loc.L("settings.dictation.trigger.header")

        SettingsRow {
            title: Loc.L("settings.dictation.mode")
            detail: Loc.L("settings.dictation.mode." + pane.mode + ".detail")

            SettingsPicker {
                objectName: "hotkeyModePicker"
                title: Loc.L("settings.dictation.mode")
                options: ["toggle", "hold"]
                value: pane.mode
                labelFor: option => Loc.L("settings.dictation.mode." + option)
                onPicked: option => hotkeyMode.value = option
            }
        }

        SettingsRow {
            title: Loc.L("settings.dictation.mouse")
            detail: Loc.L("settings.dictation.mouse.detail")

            SettingsPicker {
                objectName: "mouseButtonPicker"
                title: Loc.L("settings.dictation.mouse")
                options: ["off", "mouse4", "mouse5"]
                value: pane.mouse
                labelFor: option => Loc.L("settings.dictation.mouse." + option)
                onPicked: option => mouseButton.value = option
            }
        }
    }

    SettingsGroup {
        title: Loc.L("settings.dictation.microphone.header")
        footer: Loc.L("settings.dictation.microphone.footer")

        SettingsRow {
            objectName: "microphoneRow"
            title: Loc.L("settings.dictation.microphone")
            detail: pane.deviceMissing ? Loc.L("settings.dictation.microphone.missing.detail") : ""
            detailColor: Quib.statusError

            SettingsPicker {
                objectName: "microphonePicker"
                title: Loc.L("settings.dictation.microphone")
                // The default, the connected devices, then a stored one that is gone.
                options: [""].concat(devices.devices.map(device => device.uid))
                             .concat(pane.deviceMissing ? [pane.device] : [])
                value: pane.device
                labelFor: uid => {
                    if (uid === "")
                        return Loc.L("settings.dictation.microphone.system")
                    const connected = devices.devices.find(known => known.uid === uid)
                    if (connected)
                        return connected.name
                    const name = devices.nameOf(uid)
                    return Loc.L("settings.dictation.microphone.missing", name !== "" ? name : uid)
                }
                onPicked: option => inputDevice.value = option
            }
        }
    }

    SettingsGroup {
        objectName: "silenceGroup"
        title: Loc.L("settings.dictation.silence.header")
        footer: Loc.L("settings.dictation.silence.footer")

        SettingsRow {
            title: Loc.L("settings.dictation.vad")
            detail: Loc.L("settings.dictation.vad." + pane.detector + ".detail")

            SettingsPicker {
                objectName: "vadPicker"
                title: Loc.L("settings.dictation.vad")
                options: ["rms", "silero"]
                value: pane.detector
                labelFor: option => Loc.L("settings.dictation.vad." + option)
                onPicked: option => vadProvider.value = option
            }
        }

        Loader {
            Layout.fillWidth: true
            active: pane.detector === "silero" && pane.silero !== null
            visible: active
            sourceComponent: sileroRow
        }

        SettingsRow {
            title: Loc.L("settings.dictation.threshold")
            detail: Loc.L("settings.dictation.threshold.detail")

            SettingsSlider {
                objectName: "thresholdSlider"
                accessibleName: Loc.L("settings.dictation.threshold")
                from: 0.001
                to: 0.1
                stepSize: 0.001
                decimals: 3
                value: pane.number(threshold.value, 0.01)
                valueText: Loc.L("settings.dictation.threshold.value", value)
                onMoved: value => threshold.value = value
            }
        }

        SettingsRow {
            title: Loc.L("settings.dictation.timeout")
            detail: Loc.L("settings.dictation.timeout.detail")

            SettingsSlider {
                objectName: "timeoutSlider"
                accessibleName: Loc.L("settings.dictation.timeout")
                from: 0.5
                to: 10
                stepSize: 0.5
                decimals: 1
                value: pane.number(timeout.value, 3.0)
                valueText: Loc.L("settings.dictation.timeout.value", value)
                onMoved: value => timeout.value = value
            }
        }
    }

    SettingsGroup {
        title: Loc.L("settings.dictation.display.header")

        SettingsToggleRow {
            objectName: "idlePillSwitch"
            text: Loc.L("settings.dictation.idlepill")
            detail: Loc.L("settings.dictation.idlepill.detail")
            checked: idlePill.value !== false
            onToggled: idlePill.value = checked
        }

        SettingsToggleRow {
            objectName: "mediaPauseSwitch"
            text: Loc.L("settings.dictation.media")
            detail: Loc.L("settings.dictation.media.detail")
            checked: mediaPause.value === true
            onToggled: mediaPause.value = checked
        }
    }

    Component {
        id: sileroRow

        Item {
            implicitHeight: row.implicitHeight

            QuibHairline {
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 14
            }

            SettingsRow {
                id: row

                width: parent.width

                readonly property string status: pane.silero.status

                objectName: "sileroRow"
                title: Loc.L("settings.dictation.silero." + status)
                detail: status === "failed" ? pane.silero.error : ""
                detailColor: Quib.statusError

                Loader {
                    anchors.verticalCenter: parent.verticalCenter
                    active: row.status === "downloading"
                    sourceComponent: SettingsProgressBar {
                        objectName: "sileroProgress"
                        width: 140
                        value: pane.silero.progress
                    }
                }
                Loader {
                    anchors.verticalCenter: parent.verticalCenter
                    active: row.status === "missing" || row.status === "failed"
                    sourceComponent: SettingsButton {
                        objectName: "sileroDownload"
                        text: Loc.L("settings.dictation.silero.download")
                        symbol: "arrow.down.circle"
                        onClicked: pane.silero.download()
                    }
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.status === "ready"
                    width: 8
                    height: 8
                    radius: 4
                    color: Quib.brandBright
                }
            }
        }
    }
}
