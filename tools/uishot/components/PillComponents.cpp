// The recording pill's window content in each recording state, over a dictation standing in
// that state: "command" is a command run's recording; --selection makes any state's run a
// command run, --target gives it a translate target (also ""), --message is the error's text,
// --device the microphone's name. Drawn as with a compositor unless --compositor false.
#include "UiShotComponent.h"
#include "UiShotRecording.h"

#include "app/FloatingPillViewModel.h"
#include "platform/icu/IcuLanguageNames.h"

namespace {

UiShotScene floatingPill(const UiShotRequest &request)
{
    // "command" is no recording state of its own: it becomes "recording" below, and the command
    // context added to the run makes the difference.
    const bool command = request.state == QLatin1String("command");
    auto recording = std::make_shared<StandInRecording>();
    // The result is dereferenced without a check, so each state name in the registration, apart
    // from "command", has to be one that UiShotRecording::state knows.
    recording->state =
            *UiShotRecording::state(command ? QStringLiteral("recording") : request.state,
                                    request.text(QStringLiteral("message")));
    // has() asks whether the argument was given, not whether it holds text, so an empty
    // --selection still turns the run into a command run.
    if (command || request.has(QStringLiteral("selection")))
        recording->context.command = DictationRun::CommandContext{
                // The fallback text is reached by the state "command" alone, since any other state
                // comes in here only with a selection given.
                request.has(QStringLiteral("selection"))
                        ? request.text(QStringLiteral("selection"))
                        : QStringLiteral("  one two three four five  "),
                QDateTime::currentDateTime()};
    // Left unset without the argument; given as "", it is set to an empty target, which is a
    // different case from no target.
    if (request.has(QStringLiteral("target")))
        recording->context.translateTarget = request.text(QStringLiteral("target"));

    // The options keep just a pointer to it, so it has to outlive every model built here. Being
    // static, it is made on the first call and then shared by all pill scenes.
    static const IcuLanguageNames languageNames;
    FloatingPillViewModel::Options options;
    // The name is copied into the closure, which the model may call when the request is gone. A
    // missing and an empty device both take the text for the system default.
    options.deviceName = [device = request.arguments.value(QStringLiteral("device"))] {
        return device.isEmpty() ? PillPresentation::deviceName(QString(), {}) : device;
    };
    options.languageNames = &languageNames;
    // Only the exact text "false" turns translucency off; any other value leaves it on.
    options.translucent = request.text(QStringLiteral("compositor")) != QLatin1String("false");

    UiShotScene scene;
    auto model = std::make_unique<FloatingPillViewModel>(
            std::make_shared<const RecordingOperations>(StandInRecording::operations(recording)),
            [] {}, std::move(options));
    // The raw pointer has to be taken before the next line moves the model away. The property does
    // not own it; scene.objects keeps it alive for as long as the scene holds it.
    scene.properties.insert(QStringLiteral("pill"), QVariant::fromValue<QObject *>(model.get()));
    scene.objects.push_back(std::move(model));
    // A Scale transform changes what is painted, not the view's size, so the root multiplies the
    // size as well: at zoom 2 the window of 328 x 148 becomes 656 x 296. Without that the enlarged
    // pill would be cut off at the root's edges.
    scene.qml = R"(
import QtQuick
import Vexlo
import "qrc:/Vexlo/overlays"

Rectangle {
    readonly property real zoom: Number(args.zoom)
    implicitWidth: pillView.implicitWidth * zoom
    implicitHeight: pillView.implicitHeight * zoom
    color: args.backdrop

    FloatingPillView {
        id: pillView
        objectName: "pillView"
        width: implicitWidth
        height: implicitHeight
        transform: Scale { xScale: zoom; yScale: zoom }
    }
}
)";
    return scene;
}

// Arguments with std::nullopt have no default, which lets floatingPill tell "not given" from
// "given as empty" for selection and target.
const UiShotRegistration registration({
        {QStringLiteral("pill"),
         QStringLiteral("the recording pill's 328 x 148 window in one recording state"),
         {QStringLiteral("idle"), QStringLiteral("recording"), QStringLiteral("command"),
          QStringLiteral("transcribing"), QStringLiteral("processing"), QStringLiteral("injecting"),
          QStringLiteral("error")},
         {{QStringLiteral("selection"), std::nullopt,
           QStringLiteral("the command run's selection (command: five words)")},
          {QStringLiteral("target"), std::nullopt,
           QStringLiteral("the run's translate target, a language code")},
          {QStringLiteral("message"), QStringLiteral("Mikrofon belegt"),
           QStringLiteral("the error's message")},
          {QStringLiteral("device"), std::nullopt,
           QStringLiteral("the microphone's name (none: the system default's text)")},
          {QStringLiteral("compositor"), QStringLiteral("true"),
           QStringLiteral("false: drawn as without a compositor, no glows")},
          {QStringLiteral("backdrop"), QStringLiteral("transparent"),
           QStringLiteral("a colour behind the window, for looking at it")},
          {QStringLiteral("zoom"), QStringLiteral("1"),
           QStringLiteral("drawn that many times larger, for looking at details")}},
         floatingPill},
});

} // namespace
