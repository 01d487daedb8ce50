#pragma once

// The settings panel's QML types in the module "Vexlo": the singleton SettingsSections, the
// permission face, the file picker and the pieces every pane is built of (SettingsGroup,
// SettingsRow, SettingsToggleRow, SettingsButton, SettingsPicker, SettingsTextField,
// SettingsProgressBar), usable wherever a view's file lives.
class SettingsTypes
{
public:
    SettingsTypes() = delete;

    static void registerTypes();
};
