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

std::optional<RecordingState> recordingState(const QString &name)
{
    if (name == QLatin1String("idle"))
        return RecordingState::idle();
    if (name == QLatin1String("recording"))
        return RecordingState::recording(QDateTime::currentDateTime());
    if (name == QLatin1String("transcribing"))
        return RecordingState::transcribing();
    if (name == QLatin1String("processing"))
        return RecordingState::processing();
    if (name == QLatin1String("injecting"))
        return RecordingState::injecting();
    if (name == QLatin1String("error"))
        return RecordingState::error(QStringLiteral("Mikrofon nicht erlaubt"));
    return std::nullopt;
}

template<typename Object>
Object *keep(UiShotScene &scene, const QString &name, std::unique_ptr<Object> object)
{
    Object *kept = object.get();
    scene.properties.insert(name, QVariant::fromValue<QObject *>(kept));
    scene.objects.push_back(std::move(object));
    return kept;
}

UiShotScene dashboard(const UiShotRequest &request)
{
    if (!fromRawValue<DashboardSection>(request.text(QStringLiteral("page"))))
        return UiShotScene::failure(
                QStringLiteral("No dashboard page \"%1\" (home, milestones, history, snippets, "
                               "dictionary, scratchpad)")
                        .arg(request.text(QStringLiteral("page"))));
    const std::optional<RecordingState> state =
            recordingState(request.text(QStringLiteral("rec-state")));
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
    keep(scene, QStringLiteral("transcriptionStore"),
         std::make_unique<TranscriptionStore>(std::nullopt, request.clock(), request.calendar()));
    keep(scene, QStringLiteral("dictionaryStore"),
         std::make_unique<DictionaryStore>(dictationSettings));
    keep(scene, QStringLiteral("scratchpadStore"), std::make_unique<ScratchpadStore>(settings));
    SettingsRouter *router =
            keep(scene, QStringLiteral("settingsRouter"), std::make_unique<SettingsRouter>());
    if (section)
        router->setPendingSection(SettingsRouter::SectionRequest::make(*section));
    // Clicks reach it but start nothing.
    keep(scene, QStringLiteral("recordingPill"),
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
