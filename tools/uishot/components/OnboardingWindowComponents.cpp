// The onboarding and What's New windows' whole content. The onboarding runs its real controller
// over a permission model of fixed statuses, the speech runtime's real stores in the shot's home
// and a recording controller standing idle; it is moved to the step before the view is made, so
// the shot shows the step at rest, not in its transition.
#include "AISetupComponents.h"
#include "SettingsEnvironment.h"
#include "UiShotComponent.h"
#include "UiShotRecording.h"
#include "UiShotShortcuts.h"

#include "app/OnboardingController.h"
#include "app/ViewAction.h"
#include "app/windows/WindowCoordinator.h"
#include "core/stt/SpeechRuntime.h"
#include "models/WhatsNew.h"
#include "permissions/PermissionAcquisition.h"
#include "ui/onboarding/AISetupModel.h"

#include <QNetworkAccessManager>
#include <QQuickItem>

namespace {

// Looks an object up by the name it has in the scene's properties. The result is null when the
// name is absent or the object is of another type. It does not pass on ownership; the scene must
// outlive the pointer.
template<typename Object>
Object *kept(const UiShotScene &scene, const QString &name)
{
    return qobject_cast<Object *>(scene.properties.value(name).value<QObject *>());
}

UiShotScene onboarding(const UiShotRequest &request)
{
    const int count = int(OnboardingStep::fullFlow().size());
    bool isNumber = false;
    const int index = request.text(QStringLiteral("step")).toInt(&isNumber);
    // The flag matters because toInt returns 0 for text it cannot read, and 0 is a valid step. The
    // limit follows the flow's length: with 13 steps, 12 is accepted and 13 is refused with "0 to
    // 12".
    if (!isNumber || index < 0 || index >= count)
        return UiShotScene::failure(QStringLiteral("No step at \"%1\" (0 to %2)")
                                            .arg(request.text(QStringLiteral("step")))
                                            .arg(count - 1));

    UiShotScene scene{R"(
import QtQuick
import Vexlo

OnboardingRootView { }
)",
                      {},
                      {}};
    // This has to come before the controller is built: the permissions and speechRuntime objects
    // that kept() looks up below are expected in the scene by then, and the results are
    // dereferenced.
    if (const std::optional<QString> error = SettingsEnvironment::add(scene, request))
        return UiShotScene::failure(*error);
    addShortcutObjects(scene);
    scene.keep(QStringLiteral("llmNetwork"), std::make_unique<QNetworkAccessManager>());
    QObject *recording =
            scene.keep(QStringLiteral("shotRecording"),
                       std::make_unique<RecordingControllerStandIn>(RecordingState::idle()));
    auto *controller = scene.keep(
            QStringLiteral("controller"),
            std::make_unique<OnboardingController>(
                    OnboardingStep::fullFlow(),
                    OnboardingController::Services{
                            *kept<PermissionAcquisition>(scene, QStringLiteral("permissions")),
                            *kept<SpeechRuntime>(scene, QStringLiteral("speechRuntime")),
                            *recording},
                    [] {}));
    // From the last step backwards: no permission gate holds a move back.
    if (index > 0)
        controller->skip();
    // Steps back one at a time until the wanted index is reached. For index 3 of a flow whose last
    // index is 12, that is nine moves; for the last step the loop does not run.
    while (controller->index() > index)
        controller->back();

    // The AI step loads both keys from the keyring when it shows.
    scene.act = [](QQuickWindow &, QQuickItem &root) -> QString {
        // On a step without an AI setup model the search finds nothing, the loop is skipped and
        // the action succeeds at once.
        for (const AISetupModel *model : root.findChildren<AISetupModel *>()) {
            // Waiting here keeps the shot from catching fields whose keys are still being loaded.
            // A wait that fails is reported as an error, so no half-loaded picture passes for a
            // good one.
            if (!AISetupShot::waitForKeyJobs(*model))
                return QStringLiteral("The keychain did not answer the first load");
        }
        return {};
    };
    return scene;
}

// Used for the refusal in whatsNew, and built from the catalogue so that it names the releases
// there are.
QString catalogueVersions()
{
    QStringList versions;
    for (const WhatsNewRelease &release : WhatsNew::catalog())
        versions.append(release.version);
    return versions.join(QStringLiteral(", "));
}

UiShotScene whatsNew(const UiShotRequest &request)
{
    const QString version = request.text(QStringLiteral("version"));
    const std::optional<WhatsNewRelease> release = WhatsNew::release(version);
    if (!release)
        return UiShotScene::failure(QStringLiteral("No release notes for \"%1\" (%2)")
                                            .arg(version, catalogueVersions()));
    // The view takes no properties in its QML; it finds the release by name among the scene's
    // properties, already converted by the window coordinator's own function.
    UiShotScene scene{R"(
import QtQuick
import Vexlo

WhatsNewView { }
)",
                      {{QStringLiteral("release"), WindowCoordinator::releaseProperties(*release)}},
                      {}};
    // The view's dismiss action exists but runs an empty function, so a click on it closes
    // nothing.
    scene.keep(QStringLiteral("dismissAction"), std::make_unique<ViewAction>([] {}));
    return scene;
}

// The list type is spelled out for the onboarding because a bare braced list cannot be the left
// side of +. The step argument comes first, and the settings environment's arguments follow,
// matching what SettingsEnvironment::add reads from the request.
const UiShotRegistration registration({
        {QStringLiteral("onboarding"),
         QStringLiteral("the onboarding window's content (1040 × 740; --size down to 920x660) "
                        "at one step of its real controller"),
         {},
         QList<UiShotArgument>{{QStringLiteral("step"), QStringLiteral("0"),
                                QStringLiteral("the step's index, 0 (welcome) to 12 (done)")}}
                 + SettingsEnvironment::arguments(),
         onboarding},
        {QStringLiteral("whatsnew"),
         QStringLiteral("the What's New window's content (560 × 640) for a catalogue release"),
         {},
         {{QStringLiteral("version"), QStringLiteral("0.1.0"),
           QStringLiteral("the release's version, as the catalogue has it")}},
         whatsNew},
});

} // namespace
