// The dashboard window's content over real stores: the history, dictionary and scratchpads of
// the fixture folder (none: empty ones), the stores' clock and calendar from --now,
// --first-weekday and --min-days, a settings request waiting for the window, and a record
// pill standing in one state. Pages join by their own arguments and fixtures.
#include "UiShotComponent.h"

#include "app/LiveRecordingPill.h"
#include "app/SettingsRouter.h"
#include "core/text/DictionaryStore.h"
#include "models/DashboardSection.h"
#include "models/DictationSettings.h"
#include "storage/ScratchpadStore.h"
#include "storage/TranscriptionStore.h"
#include "support/SettingsStore.h"

namespace {

UiShotScene dashboard(const UiShotRequest &request)
{
    if (!fromRawValue<DashboardSection>(request.text(QStringLiteral("page"))))
        return UiShotScene::failure(
                QStringLiteral("No dashboard page \"%1\" (home, milestones, history, snippets, "
                               "dictionary, scratchpad)")
                        .arg(request.text(QStringLiteral("page"))));
    const std::optional<RecordingState> state = uiShotRecordingState(
            request.text(QStringLiteral("rec-state")), QStringLiteral("Mikrofon nicht erlaubt"));
    if (!state)
        return UiShotScene::failure(
                QStringLiteral("No recording state \"%1\" (idle, recording, transcribing, "
                               "processing, injecting, error)")
                        .arg(request.text(QStringLiteral("rec-state"))));
    std::optional<SettingsSection> section;
    if (request.has(QStringLiteral("settingsSection"))) {
        section = fromRawValue<SettingsSection>(request.text(QStringLiteral("settingsSection")));
        if (!section)
            return UiShotScene::failure(
                    QStringLiteral("No settings section \"%1\"")
                            .arg(request.text(QStringLiteral("settingsSection"))));
    }

    UiShotScene scene;
    SettingsStore &settings = SettingsStore::standard();
    // Read by the dictionary for the whole shot.
    static const DictationSettings dictationSettings(settings);
    scene.keep(QStringLiteral("transcriptionStore"),
               std::make_unique<TranscriptionStore>(std::nullopt, request.clock(),
                                                    request.calendar()));
    scene.keep(QStringLiteral("dictionaryStore"),
               std::make_unique<DictionaryStore>(dictationSettings));
    scene.keep(QStringLiteral("scratchpadStore"), std::make_unique<ScratchpadStore>(settings));
    SettingsRouter *router =
            scene.keep(QStringLiteral("settingsRouter"), std::make_unique<SettingsRouter>());
    if (section)
        router->setPendingSection(SettingsRouter::SectionRequest::make(*section));
    // Clicks reach it but start nothing.
    scene.keep(QStringLiteral("recordingPill"),
               std::make_unique<LiveRecordingPill>(LiveRecordingPill::Operations{
                       [state = *state] { return state; },
                       [](std::optional<DictationStyle>) -> QCoro::Task<> { co_return; },
                       []() -> QCoro::Task<> { co_return; },
               }));

    scene.qml = R"(
import QtQuick
import "qrc:/Vexlo/dashboard"

DashboardView {
    selection: args.page
}
)";
    return scene;
}

const UiShotRegistration registration({
        {QStringLiteral("dashboard"),
         QStringLiteral("the dashboard window's content; --fixture DIR holds history.json, "
                        "dictionary.json, scratchpads.json; the settings fade in over 160 ms "
                        "(--at 200)"),
         {},
         {{QStringLiteral("page"), QStringLiteral("home"),
           QStringLiteral("the page shown: home, milestones, history, snippets, dictionary, "
                          "scratchpad")},
          {QStringLiteral("rec-state"), QStringLiteral("idle"),
           QStringLiteral("the record pill's state: idle, recording, transcribing, processing, "
                          "injecting, error")},
          {QStringLiteral("settingsSection"), std::nullopt,
           QStringLiteral("a settings request waiting for the window: account, general")}},
         dashboard},
});

} // namespace
