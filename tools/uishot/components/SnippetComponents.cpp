// The snippet manager in either chrome over the shot's "snippets.json" (--fixture DIR holds
// one; none: the defaults, as a first start writes them), and its edit sheet, open.
#include "SettingsEnvironment.h"
#include "UiShotComponent.h"

#include <QQuickItem>

namespace {

// Offers two scenes, each a QML string plus an action that the runner calls once the root item
// sits in the window. The manager scene takes its environment from SettingsEnvironment and lets it
// read the snippets as the action; the sheet scene needs no environment and uses its action to
// open the popup. The registration at the end ties both builders to their names and arguments,
// which reach the QML through args.
UiShotScene manager(const UiShotRequest &request)
{
    const QString chrome = request.text(QStringLiteral("chrome"));
    // The value is free text from the command line, so it is checked before any QML exists; the
    // runner ends with the usage status on a failure scene.
    if (chrome != QLatin1String("settings") && chrome != QLatin1String("dashboard"))
        return UiShotScene::failure(
                QStringLiteral("No snippet manager chrome \"%1\" (settings, dashboard)").arg(chrome));
    UiShotScene scene;
    // A set optional is an error text here; no value means building goes on.
    if (const std::optional<QString> error = SettingsEnvironment::add(scene, request))
        return UiShotScene::failure(*error);
    scene.qml = R"(
import QtQuick
import Vexlo
import "qrc:/Vexlo/settings"

SnippetManagerView {
    implicitWidth: 640
    implicitHeight: 480
    chrome: args.chrome
}
)";
    scene.act = SettingsEnvironment::readSnippets;
    return scene;
}

UiShotScene sheet(const UiShotRequest &)
{
    UiShotScene scene;
    scene.qml = R"(
import QtQuick
import Vexlo
import "qrc:/Vexlo/settings"

Rectangle {
    implicitWidth: 480
    implicitHeight: 360
    color: Quib.surfaceBackground

    SnippetEditSheet {
        id: sheet
    }

    // Called once the root is in the window: a popup opens only there.
    function show() {
        const editing = args.trigger !== undefined
        sheet.openFor(editing ? {id: "7D2B8C1E-4A55-4C0B-9E5D-2F1A6B3C9D40",
                                 trigger: args.trigger,
                                 expansion: args.expansion !== undefined ? args.expansion : ""}
                              : null)
    }
}
)";
    // show is looked up by name at run time, so this string and the QML function must change
    // together. The empty return value means no error.
    scene.act = [](QQuickWindow &, QQuickItem &root) -> QString {
        QMetaObject::invokeMethod(&root, "show");
        return {};
    };
    return scene;
}

// trigger has no default, so without --trigger it is undefined in args and show passes null, which
// opens the sheet for adding.
const UiShotRegistration registration({
        {QStringLiteral("snippets"),
         QStringLiteral("the snippet manager at 640 x 480 over the shot's snippets.json "
                        "(--fixture DIR; none: the sixteen defaults)"),
         {},
         QList<UiShotArgument>{{QStringLiteral("chrome"), QStringLiteral("settings"),
                                QStringLiteral("the host: settings (one plus in the title bar) "
                                               "or dashboard (pill, plus, gear)")}}
                 + SettingsEnvironment::arguments(),
         manager},
        {QStringLiteral("snippet-sheet"),
         QStringLiteral("the snippet edit sheet, open: adding, or editing with --trigger T "
                        "[--expansion E]"),
         {},
         {{QStringLiteral("trigger"), std::nullopt,
           QStringLiteral("edit a snippet of this trigger (absent: add one)")},
          {QStringLiteral("expansion"), std::nullopt,
           QStringLiteral("the edited snippet's expansion")}},
         sheet},
});

} // namespace
