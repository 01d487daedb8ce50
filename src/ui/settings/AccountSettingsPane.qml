// The profile: the name the sidebar shows (blanks collapsed, "User" when empty).
import QtQuick
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: pane

    objectName: "accountPane"
    spacing: 24

    SettingValue {
        id: profileName
        key: "profile_display_name"
        fallback: ""
    }

    SettingsGroup {
        title: Loc.L("settings.account.profile.header")
        footer: Loc.L("settings.account.name.footer")

        SettingsRow {
            title: Loc.L("settings.account.name")
            detail: Loc.L("settings.account.name.shown", SidebarTexts.profileName(profileName.value))

            SettingsTextField {
                objectName: "profileNameField"
                width: 240
                accessibleName: Loc.L("settings.account.name")
                placeholderText: Loc.L("settings.account.name.placeholder")
                text: String(profileName.value)
                onTextEdited: profileName.value = text
            }
        }
    }
}
