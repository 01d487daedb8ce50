// The panes of the onboarding's set-up steps, each in the art stage of the window (728 × 420 in
// a stage 792 wide), over stand-ins that have the real objects' properties: a permission model
// with fixed answers, a model store and a recording controller that stand in one state.
#include "UiShotComponent.h"
#include "UiShotInput.h"
#include "UiShotRecording.h"
#include "UiShotShortcuts.h"

#include "core/stt/ParakeetModelStore.h"
#include "models/ModelReadiness.h"
#include "models/RecordingState.h"
#include "permissions/PermissionAcquisition.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <optional>

// The Parakeet store as the pane reads it, in one status; a press of its button starts nothing.
class ParakeetStoreStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ModelReadiness readiness READ readiness CONSTANT)
public:
    // The readiness is derived by the real store's own function, so the pane shows what that store
    // would report for this status. It is worked out once here and does not change, as the
    // property is CONSTANT.
    explicit ParakeetStoreStandIn(const ModelReadinessStatus &status)
        : m_readiness(ParakeetModelStore::readinessFor(status))
    { }
    ModelReadiness readiness() const { return m_readiness; }
    // The name has to stay as it is, because the pane's button calls it through QML. The empty
    // body keeps a click from starting a download.
    Q_INVOKABLE void prewarmIfNeeded() { }

private:
    ModelReadiness m_readiness;
};

namespace {

// The art stage around one pane, which sees `shotController`.
QByteArray stagedPane(const QByteArray &pane)
{
    // The pane's text is pasted inside the ArtStage, so `parent` in a pane means the stage's
    // content, and the pane must be a complete QML object. The stage is centred by its numbers: 32
    // + 728 + 32 = 792 wide and 20 + 420 + 20 = 460 high. The parts are joined with + and not with
    // placeholders, so a pane may hold braces or percent signs.
    return QByteArray(R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: 792
    implicitHeight: 460
    color: Quib.surfaceBackground

    ArtStage {
        x: 32
        y: 20
        width: 728
        height: 420
)") + pane + R"(
    }
}
)";
}

// A pane over a permission model whose one permission stands at --arg status.
UiShotScene permissionPane(const UiShotRequest &request, bool microphone, const char *pane)
{
    // The flag decides which of the two permissions gets the requested status. With microphone
    // true and status "denied", the model sees the microphone denied and accessibility granted;
    // with false it is the other way round.
    const std::optional<PermissionStatus> status =
            fromRawValue<PermissionStatus>(request.text(QStringLiteral("status")));
    if (!status)
        return UiShotScene::failure(
                QStringLiteral("No permission status \"%1\" (unknown, granted, denied, restricted)")
                        .arg(request.text(QStringLiteral("status"))));
    // The permission not on show is held at granted, so the drawing depends on the one argument.
    const PermissionStatus other = PermissionStatus::granted;
    PermissionSystemAdapter adapter;
    // The lambdas copy the status, the flag and the other value, because the model calls them
    // after this function has returned. The dereference relies on the check above having ruled out
    // an empty status.
    adapter.microphoneStatus = [=] { return microphone ? *status : other; };
    // The requests answer false at once and opening the settings does nothing, so a shot never
    // raises a system prompt or changes a permission on the machine it runs on.
    adapter.requestMicrophone = []() -> QCoro::Task<bool> { co_return false; };
    adapter.accessibilityStatus = [=] { return microphone ? other : *status; };
    adapter.requestAccessibility = [] { return false; };
    adapter.openSettings = [](PermissionKind) {};
    auto permissions = std::make_unique<PermissionAcquisition>(adapter);

    // The map stands in for a controller: QML reads shotController.permissions as it would on an
    // object with that property. The pointer is put into the map first, and then the model is
    // moved to the scene, which owns it from there on.
    UiShotScene scene{stagedPane(pane),
                      {{QStringLiteral("shotController"),
                        QVariantMap{{QStringLiteral("permissions"),
                                     QVariant::fromValue<QObject *>(permissions.get())}}}},
                      {}};
    scene.objects.push_back(std::move(permissions));
    return scene;
}

UiShotScene micPermission(const UiShotRequest &request)
{
    return permissionPane(request, true, R"(
        MicPermissionArt { objectName: "micArt"; anchors.centerIn: parent; controller: shotController }
)");
}

UiShotScene a11yPermission(const UiShotRequest &request)
{
    return permissionPane(request, false, R"(
        A11yPermissionArt { objectName: "a11yArt"; anchors.centerIn: parent; controller: shotController }
)");
}

UiShotScene hotkey(const UiShotRequest &)
{
    // This pane takes no controller. What it shows comes from the shortcut objects added to the
    // scene below.
    UiShotScene scene{stagedPane(R"(
        HotkeyArt { objectName: "hotkeyArt"; anchors.centerIn: parent }
)"),
                      {},
                      {}};
    addShortcutObjects(scene);
    return scene;
}

// "notDownloaded", "downloading", "downloading:0.427", "loading", "ready", "failed:text", "unknown".
std::optional<ModelReadinessStatus> readinessStatus(const QString &text)
{
    // Splits at the first colon, and the payload keeps later ones: "failed:a:b" gives the name
    // "failed" and the payload "a:b". Whether a colon was there is kept apart, since "downloading"
    // and "downloading:" have the same empty payload but different results.
    const QString name = text.section(QLatin1Char(':'), 0, 0);
    const QString payload = text.section(QLatin1Char(':'), 1);
    const bool hasPayload = text.contains(QLatin1Char(':'));
    // The states without data refuse a payload, so "ready:x" falls through to nullopt and is
    // reported instead of being drawn as ready.
    if (name == QLatin1String("unknown") && !hasPayload)
        return ModelReadinessStatus::unknown();
    if (name == QLatin1String("notDownloaded") && !hasPayload)
        return ModelReadinessStatus::notDownloaded();
    if (name == QLatin1String("loading") && !hasPayload)
        return ModelReadinessStatus::loading();
    if (name == QLatin1String("ready") && !hasPayload)
        return ModelReadinessStatus::ready();
    // The text is optional here: plain "failed" gives a failure with an empty message.
    if (name == QLatin1String("failed"))
        return ModelReadinessStatus::failed(payload);
    if (name == QLatin1String("downloading")) {
        // Without a colon the download has no known fraction, which is a different state from a
        // fraction of 0.
        if (!hasPayload)
            return ModelReadinessStatus::downloading(std::nullopt, QString());
        bool number = false;
        const double fraction = payload.toDouble(&number);
        if (!number)
            return std::nullopt;
        return ModelReadinessStatus::downloading(fraction, QString());
    }
    return std::nullopt;
}

UiShotScene parakeet(const UiShotRequest &request)
{
    const std::optional<ModelReadinessStatus> status =
            readinessStatus(request.text(QStringLiteral("status")));
    if (!status)
        return UiShotScene::failure(
                QStringLiteral("No model status \"%1\" (unknown, notDownloaded, downloading, "
                               "downloading:<fraction>, loading, ready, failed:<text>)")
                        .arg(request.text(QStringLiteral("status"))));
    auto store = std::make_unique<ParakeetStoreStandIn>(*status);
    // Two nested maps rebuild the path shotController.speechRuntime.parakeetModelStore that the
    // pane reads. Just the innermost value is a real object; the scene takes it over after its
    // pointer has been stored.
    UiShotScene scene{stagedPane(R"(
        ParakeetArt { objectName: "parakeetArt"; anchors.centerIn: parent; controller: shotController }
)"),
                      {{QStringLiteral("shotController"),
                        QVariantMap{{QStringLiteral("speechRuntime"),
                                     QVariantMap{{QStringLiteral("parakeetModelStore"),
                                                  QVariant::fromValue<QObject *>(store.get())}}}}}},
                      {}};
    scene.objects.push_back(std::move(store));
    return scene;
}

// "error:<message>" carries its message; the other names are UiShotRecording's.
std::optional<RecordingState> recordingState(const QString &text)
{
    const QString name = text.section(QLatin1Char(':'), 0, 0);
    // A colon is allowed after "error" alone, so "recording:x" is refused and its extra text is
    // not silently dropped. Plain "error" passes with an empty message.
    if (text.contains(QLatin1Char(':')) && name != QLatin1String("error"))
        return std::nullopt;
    return UiShotRecording::state(name, text.section(QLatin1Char(':'), 1));
}

UiShotScene tryIt(const UiShotRequest &request)
{
    const std::optional<RecordingState> state =
            recordingState(request.text(QStringLiteral("state")));
    if (!state)
        return UiShotScene::failure(
                QStringLiteral("No recording state \"%1\" (%2; error:<message>)")
                        .arg(request.text(QStringLiteral("state")), UiShotRecording::names()));
    auto controller = std::make_unique<RecordingControllerStandIn>(*state);
    UiShotScene scene{stagedPane(R"(
        TryItArt { objectName: "tryItArt"; anchors.centerIn: parent; controller: shotController; text: args.text }
)"),
                      {{QStringLiteral("shotController"),
                        QVariantMap{{QStringLiteral("recordingController"),
                                     QVariant::fromValue<QObject *>(controller.get())}}}},
                      {}};
    scene.objects.push_back(std::move(controller));
    // The try-it pane shows the shortcut as well, so it needs the same objects as the hotkey pane.
    addShortcutObjects(scene);
    return scene;
}

UiShotScene languagePicker(const UiShotRequest &request)
{
    UiShotScene scene{R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: 260
    implicitHeight: 320
    color: Quib.surfaceBackground

    OnboardingLanguagePicker { x: 16; y: 16 }
}
)",
                      {},
                      {}};
    // The menu opens through a real click in the shown window, so the step is stored in the scene
    // and run once the window and root item exist. Text other than "true" leaves the menu closed.
    // An empty string returned means success; any other is the error.
    if (request.text(QStringLiteral("open")) == QLatin1String("true"))
        scene.act = [](QQuickWindow &window, QQuickItem &root) -> QString {
            // The object name is not set in the QML above, so it has to come from inside the
            // picker component. Renaming it there would end here in the error below.
            auto *picker = root.findChild<QQuickItem *>(QStringLiteral("languagePicker"));
            if (!picker)
                return QStringLiteral("The language picker is missing");
            UiShotInput::click(window, *picker);
            return {};
        };
    return scene;
}

// The defaults are chosen so that each component here draws without arguments. The lists of values
// in the help texts are written by hand and have to follow the parsers above.
const UiShotRegistration registration({
        {QStringLiteral("language-picker"),
         QStringLiteral("the onboarding's language capsule, its menu open on request"),
         {},
         {{QStringLiteral("open"), QStringLiteral("false"),
           QStringLiteral("true: clicked, the menu open")}},
         languagePicker},
        {QStringLiteral("mic-permission"),
         QStringLiteral("the microphone step's alert drawing and status chip"),
         {},
         {{QStringLiteral("status"), QStringLiteral("unknown"),
           QStringLiteral("unknown, granted, denied or restricted")}},
         micPermission},
        {QStringLiteral("a11y-permission"),
         QStringLiteral("the accessibility step's list drawing with its switch"),
         {},
         {{QStringLiteral("status"), QStringLiteral("denied"),
           QStringLiteral("unknown, granted, denied or restricted")}},
         a11yPermission},
        {QStringLiteral("hotkey"),
         QStringLiteral("the shortcut step's key caps and recorder; the stored shortcut through "
                        "--set shortcut_dictationPrimary=Alt+F12 (\"\": cleared)"),
         {},
         {},
         hotkey},
        {QStringLiteral("parakeet"),
         QStringLiteral("the local-model step's card and button"),
         {},
         {{QStringLiteral("status"), QStringLiteral("notDownloaded"),
           QStringLiteral("unknown, notDownloaded, downloading[:fraction], loading, ready or "
                          "failed:<text>")}},
         parakeet},
        {QStringLiteral("tryit"),
         QStringLiteral("the try-it step's field, state chip and shortcut"),
         {},
         {{QStringLiteral("state"), QStringLiteral("idle"),
           QStringLiteral("idle, recording, transcribing, processing, injecting or "
                          "error:<message>")},
          {QStringLiteral("text"), QStringLiteral(""), QStringLiteral("the field's text")}},
         tryIt},
});

} // namespace

#include "OnboardingStepComponents.moc"
