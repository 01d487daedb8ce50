// The dashboard window's content over real stores: the history, dictionary and scratchpads of
// the fixture folder (none: empty ones), the stores' and the scratchpad page's clock and the
// calendar from --now, --first-weekday and --min-days, a settings request waiting for the
// window, and a record pill standing in one state, and what the settings panes read
// (SettingsEnvironment). Pages join by their own arguments and fixtures.
#include "SettingsEnvironment.h"
#include "UiShotComponent.h"
#include "UiShotRecording.h"

#include "app/LiveRecordingPill.h"
#include "app/SettingsRouter.h"
#include "core/text/DictionaryStore.h"
#include "models/DashboardSection.h"
#include "models/DictationSettings.h"
#include "storage/ScratchpadStore.h"
#include "storage/TranscriptionStore.h"
#include "support/SettingsStore.h"
#include "ui/dashboard/ScratchpadPageModel.h"
#include "ui/settings/SettingsSections.h"

namespace {

UiShotScene dashboard(const UiShotRequest &request)
{
    // The converted value is dropped: this only refuses unknown names, and the QML reads the page
    // from args.page as text. The names in the message are written by hand, as they are in
    // dashboardArguments().
    if (!fromRawValue<DashboardSection>(request.text(QStringLiteral("page"))))
        return UiShotScene::failure(
                QStringLiteral("No dashboard page \"%1\" (home, milestones, history, snippets, "
                               "dictionary, scratchpad)")
                        .arg(request.text(QStringLiteral("page"))));
    // The message is used by the error state alone; the other states ignore it.
    const std::optional<RecordingState> state = UiShotRecording::state(
            request.text(QStringLiteral("rec-state")), QStringLiteral("Mikrofon nicht erlaubt"));
    if (!state)
        return UiShotScene::failure(
                QStringLiteral("No recording state \"%1\" (%2)")
                        .arg(request.text(QStringLiteral("rec-state")), UiShotRecording::names()));
    // Stays empty when the argument is absent, which means no request is waiting. A name that is
    // given but unknown is refused instead of being treated as absent.
    std::optional<SettingsSection> section;
    if (request.has(QStringLiteral("settingsSection"))) {
        section = fromRawValue<SettingsSection>(request.text(QStringLiteral("settingsSection")));
        if (!section)
            return UiShotScene::failure(
                    QStringLiteral("No settings section \"%1\"")
                            .arg(request.text(QStringLiteral("settingsSection"))));
    }

    UiShotScene scene;
    // The environment reports a failure as text and success as nullopt. It goes first, so a
    // failure returns before the page's own stores are made.
    if (const std::optional<QString> error = SettingsEnvironment::add(scene, request))
        return UiShotScene::failure(*error);
    SettingsStore &settings = SettingsStore::standard();
    // Read by the dictionary for the whole shot.
    static const DictationSettings dictationSettings(settings);
    // No entries are handed in, unlike in the home chart's scene. Clock and calendar both come
    // from the request, so "now" and the borders of its week fit together.
    scene.keep(QStringLiteral("transcriptionStore"),
               std::make_unique<TranscriptionStore>(std::nullopt, request.clock(),
                                                    request.calendar()));
    scene.keep(QStringLiteral("dictionaryStore"),
               std::make_unique<DictionaryStore>(dictationSettings));
    scene.keep(QStringLiteral("scratchpadStore"), std::make_unique<ScratchpadStore>(settings));
    // The clock is set on the class and not on an object of the scene, so it has to be in place
    // before the QML is loaded, which happens after this function returns.
    ScratchpadPageModel::setClock(request.clock());
    // The scene owns the router; the pointer is kept only to hand it the section below.
    SettingsRouter *router =
            scene.keep(QStringLiteral("settingsRouter"), std::make_unique<SettingsRouter>());
    // The request is placed before there is a window, so the view finds it already waiting when it
    // is created.
    if (section)
        router->setPendingSection(SettingsRouter::SectionRequest::make(*section));
    // Clicks reach it but start nothing.
    auto recording = std::make_shared<StandInRecording>();
    // Set before the pill is built over it, so the pill has the wanted state from its first
    // reading.
    recording->state = *state;
    scene.keep(QStringLiteral("recordingPill"),
               std::make_unique<LiveRecordingPill>(StandInRecording::operations(recording)));

    // Without --pick the picker is null, which leaves the desktop's dialog in use. With --pick
    // words.csv, open() emits picked("words.csv"); the word cancel is reserved and emits
    // cancelled(). Either signal fires before open() returns, so its handlers must be connected
    // before the call.
    scene.qml = R"(
import QtQuick
import "qrc:/Vexlo/dashboard"

DashboardView {
    selection: args.page
    dictionaryFilePicker: args.pick === undefined ? null : answeringPicker

    // Answers the dictionary's import at once, as --pick says.
    QtObject {
        id: answeringPicker
        signal picked(string path)
        signal cancelled()
        function open(title, message) {
            if (args.pick === "cancel")
                cancelled()
            else
                picked(args.pick)
        }
    }
}
)";
    // The act comes from the same request that add() read, so both halves of the settings
    // environment see the same arguments.
    scene.act = SettingsEnvironment::act(request);
    return scene;
}

// Arguments with nullopt have no default: leaving out settingsSection makes request.has() false,
// and leaving out pick makes args.pick undefined in the QML. page and rec-state have defaults that
// pass the checks in dashboard().
QList<UiShotArgument> dashboardArguments()
{
    QList<UiShotArgument> arguments{
            {QStringLiteral("page"), QStringLiteral("home"),
             QStringLiteral("the page shown: home, milestones, history, snippets, dictionary, "
                            "scratchpad")},
            {QStringLiteral("rec-state"), QStringLiteral("idle"),
             QStringLiteral("the record pill's state: idle, recording, transcribing, processing, "
                            "injecting, error")},
            {QStringLiteral("settingsSection"), std::nullopt,
             QStringLiteral("a settings request waiting for the window: ")
                     + SettingsSections::names().join(QStringLiteral(", "))},
            {QStringLiteral("pick"), std::nullopt,
             QStringLiteral("the file the dictionary's import chooses, or cancel; none: the "
                            "desktop's file dialog")}};
    // The environment's arguments are joined here because add() and act() read them from the
    // dashboard's request.
    return arguments + SettingsEnvironment::arguments();
}

// dashboardArguments() runs while this static is initialised, so the functions it calls in other
// files cannot count on those files' own statics being ready.
const UiShotRegistration registration({
        {QStringLiteral("dashboard"),
         QStringLiteral("the dashboard window's content; --fixture DIR holds history.json, "
                        "dictionary.json, scratchpads.json; the settings fade in over 160 ms "
                        "(--at 200)"),
         {},
         dashboardArguments(),
         dashboard},
});

} // namespace
