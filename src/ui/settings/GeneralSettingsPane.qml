// The interface language and whether Vexlo starts at login.
import QtQuick
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: pane

    readonly property QtObject login: typeof loginItem !== "undefined" ? loginItem : null

    objectName: "generalPane"
    spacing: 24

    Component.onCompleted: {
        if (login)
            login.refresh()
    }

    SettingsGroup {
        title: Loc.L("settings.general.language.header")
        footer: Loc.L("settings.general.language.footer")

        SettingsRow {
            title: Loc.L("settings.general.language")

            SettingsPicker {
                objectName: "languagePicker"
                title: Loc.L("settings.general.language")
                options: Loc.languages
                value: Loc.language
                labelFor: code => code === "system" ? Loc.L("settings.language.system")
                                                    : Loc.ownName(code)
                onPicked: option => Loc.language = option
            }
        }
    }

    SettingsGroup {
        title: Loc.L("settings.general.startup.header")

        SettingsToggleRow {
            id: autostart
            objectName: "autostartSwitch"
            text: Loc.L("settings.general.autostart")
            enabled: pane.login !== null
            checked: pane.login !== null && pane.login.enabled
            detail: pane.login ? pane.login.error : ""
            detailColor: Quib.statusError
            onToggled: {
                pane.login.setEnabled(checked)
                checked = Qt.binding(() => pane.login !== null && pane.login.enabled)
            }
        }
    }
}
