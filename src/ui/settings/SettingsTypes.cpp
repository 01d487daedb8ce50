/*
 * Registers what the settings panel's QML needs under "Vexlo" 1.0 in one call, leaving sections,
 * permissions and forms to their own classes. It has to run before an engine loads QML that uses
 * these names, or they do not resolve.
 */
#include "ui/settings/SettingsTypes.h"

#include "app/ApplicationChoices.h"
#include "app/LoginItemSwitch.h"
#include "ui/PermissionsFace.h"
#include "ui/settings/AISettingsModel.h"
#include "ui/settings/PowerModeListModel.h"
#include "ui/settings/SettingsForms.h"
#include "ui/settings/SettingsSections.h"
#include "ui/settings/SnippetListModel.h"

#include <QQmlEngine>
#include <QUrl>

namespace {

// Each entry is both the QML type name and the base name of its file, so the two must be renamed
// together.
constexpr const char *paneParts[] = {
        "SettingsGroup",  "SettingsRow",       "SettingsToggleRow",   "SettingsButton",
        "SettingsPicker", "SettingsTextField", "SettingsProgressBar",
};

} // namespace

void SettingsTypes::registerTypes()
{
    SettingsSections::registerSingleton();
    PermissionsFace::registerType();
    qmlRegisterUncreatableType<LoginItemSwitch>(
            "Vexlo", 1, 0, "LoginItemSwitch",
            QStringLiteral("The login item comes from the view environment"));
    // Anonymous types get no name in QML and cannot be created there; registering them lets
    // properties of these pointer types, such as SnippetListModel's engine, be used from QML.
    qmlRegisterAnonymousType<SnippetEngine>("Vexlo", 1);
    qmlRegisterType<SnippetListModel>("Vexlo", 1, 0, "SnippetListModel");
    qmlRegisterAnonymousType<PowerModeStore>("Vexlo", 1);
    qmlRegisterAnonymousType<ApplicationChoices>("Vexlo", 1);
    qmlRegisterType<PowerModeListModel>("Vexlo", 1, 0, "PowerModeListModel");
    qmlRegisterType<AISettingsModel>("Vexlo", 1, 0, "AISettingsModel");
    for (const char *name : paneParts) {
        const QUrl url(QStringLiteral("qrc:/Vexlo/settings/%1.qml").arg(QLatin1String(name)));
        qmlRegisterType(url, "Vexlo", 1, 0, name);
    }
    qmlRegisterType(QUrl(QStringLiteral("qrc:/Vexlo/FilePicker.qml")), "Vexlo", 1, 0, "FilePicker");
    SettingsForms::registerTypes();
}
