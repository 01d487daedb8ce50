// The settings panel as the dashboard lays it out, and each of its panes alone at a width of
// their own, over the stores SettingsEnvironment gives them.
#include "SettingsEnvironment.h"

#include "app/SettingsSection.h"
#include "ui/settings/SettingsSections.h"

namespace {

UiShotScene panel(const UiShotRequest &request)
{
    // Checked first, so that a mistyped section is reported before any store is built. The parsed
    // value is dropped; the QML reads the same text from args.section.
    if (!fromRawValue<SettingsSection>(request.text(QStringLiteral("section"))))
        return UiShotScene::failure(QStringLiteral("No settings section \"%1\"")
                                            .arg(request.text(QStringLiteral("section"))));
    UiShotScene scene;
    // On an error the scene may already hold some of the objects; it is dropped here and a failure
    // scene goes back instead.
    if (const std::optional<QString> error = SettingsEnvironment::add(scene, request))
        return UiShotScene::failure(*error);
    scene.qml = R"(
import QtQuick
import Vexlo
import "qrc:/Vexlo/settings"

SettingsView {
    section: args.section
    closeAction: function () {}
}
)";
    // Only prepared here: it needs the window and the root item, which exist once the QML is
    // loaded.
    scene.act = SettingsEnvironment::act(request);
    return scene;
}

// The section comes from the component, not from the command line, so it reaches the QML as the
// property shownSection instead of through args.
UiShotScene pane(const QString &section, const UiShotRequest &request)
{
    UiShotScene scene;
    if (const std::optional<QString> error = SettingsEnvironment::add(scene, request))
        return UiShotScene::failure(*error);
    scene.properties.insert(QStringLiteral("shownSection"), section);
    // The height follows the content: the Loader takes its item's implicit height, or 0 while
    // there is no item, and the root adds 24 above and below. The width is given, with 28 on
    // either side, so the default 604 makes a picture 660 wide.
    scene.qml = R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: Number(args.width) + 56
    implicitHeight: pane.height + 48
    color: Quib.surfaceBackground

    Loader {
        id: pane
        x: 28
        y: 24
        width: Number(args.width)
        height: item ? item.implicitHeight : 0
        source: SettingsSections.pane(shownSection)
    }
}
)";
    scene.act = SettingsEnvironment::act(request);
    return scene;
}

// Builds the list from the enum, so a new settings section gets its own component without a change
// here.
QList<UiShotComponent> components()
{
    QList<UiShotArgument> panelArguments{
            {QStringLiteral("section"), QStringLiteral("general"),
             QStringLiteral("the section shown: ")
                     + SettingsSections::names().join(QStringLiteral(", "))}};
    panelArguments += SettingsEnvironment::arguments();
    QList<UiShotComponent> family{
            {QStringLiteral("settings"),
             QStringLiteral("the settings panel at its preferred 860 x 600 (the limits are "
                            "720 x 480 and 980 x 720)"),
             {},
             panelArguments,
             panel}};
    QList<UiShotArgument> paneArguments{{QStringLiteral("width"), QStringLiteral("604"),
                                         QStringLiteral("the pane's width (604 in the preferred "
                                                        "panel)")}};
    paneArguments += SettingsEnvironment::arguments();
    // For the section "general" this adds "settings-general". The closure copies the name, because
    // the loop's variable is gone by the time a shot is made.
    for (SettingsSection section : allCases<SettingsSection>()) {
        const QString name = rawValue(section);
        family.append(
                {QStringLiteral("settings-") + name,
                 QStringLiteral("the settings pane of \"%1\" alone, as tall as it is").arg(name),
                 {},
                 paneArguments,
                 [name](const UiShotRequest &request) { return pane(name, request); }});
    }
    return family;
}

// components() runs during static initialisation, before main, so nothing it calls may depend on a
// running application.
const UiShotRegistration registration(components());

} // namespace
