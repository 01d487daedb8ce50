// The menu-bar popover over a view model whose dictation state, microphone permission, Parakeet
// readiness and last transcript stand still; its settings are those of the shot's home (--set).
// Clicks reach the model but start nothing.
#include "UiShotComponent.h"
#include "UiShotRecording.h"

#include "app/MenuBarViewModel.h"
#include "core/stt/ParakeetModelStore.h"
#include "support/Localization.h"
#include "support/RawValue.h"
#include "support/SettingsStore.h"

namespace {

// An unmatched name gives nullopt rather than a default, so that menuBar can refuse the request
// and list the valid names.
std::optional<ModelReadinessStatus> readinessStatus(const QString &name)
{
    if (name == QLatin1String("unknown"))
        return ModelReadinessStatus::unknown();
    if (name == QLatin1String("notDownloaded"))
        return ModelReadinessStatus::notDownloaded();
    // The progress and its label agree: file 2 of 5 is 2 / 5 = 0.4. Change one and the other has
    // to follow.
    if (name == QLatin1String("downloading"))
        return ModelReadinessStatus::downloading(
                0.4, L(QStringLiteral("parakeet.download.files"), 2, 5));
    if (name == QLatin1String("loading"))
        return ModelReadinessStatus::loading();
    if (name == QLatin1String("ready"))
        return ModelReadinessStatus::ready();
    if (name == QLatin1String("failed"))
        return ModelReadinessStatus::failed(QStringLiteral("Modell fehlt"));
    return std::nullopt;
}

// The checks come first and the changes after: a bad state, mic, parakeet or llm argument returns
// a failure before the settings are written or a model is built.
UiShotScene menuBar(const UiShotRequest &request)
{
    const std::optional<RecordingState> state =
            UiShotRecording::state(request.state, request.text(QStringLiteral("message")));
    // The refusal takes its list of names from UiShotRecording, the same place that did the
    // lookup. The lists for mic and parakeet further down are written out by hand and need editing
    // when a name is added.
    if (!state)
        return UiShotScene::failure(QStringLiteral("No recording state \"%1\" (%2)")
                                            .arg(request.state, UiShotRecording::names()));
    const std::optional<PermissionStatus> microphone =
            fromRawValue<PermissionStatus>(request.text(QStringLiteral("mic")));
    if (!microphone)
        return UiShotScene::failure(
                QStringLiteral("No microphone permission \"%1\" (unknown, granted, denied, "
                               "restricted)")
                        .arg(request.text(QStringLiteral("mic"))));
    const std::optional<ModelReadinessStatus> parakeet =
            readinessStatus(request.text(QStringLiteral("parakeet")));
    if (!parakeet)
        return UiShotScene::failure(
                QStringLiteral("No Parakeet readiness \"%1\" (unknown, notDownloaded, "
                               "downloading, loading, ready, failed)")
                        .arg(request.text(QStringLiteral("parakeet"))));
    const QString llm = request.text(QStringLiteral("llm"));
    // Exactly "true" and "false" are accepted. Without this check, text such as "1" or "True"
    // would silently count as false in the comparison below.
    if (llm != QLatin1String("true") && llm != QLatin1String("false"))
        return UiShotScene::failure(QStringLiteral("llm is true or false, not \"%1\"").arg(llm));

    SettingsStore &settings = SettingsStore::standard();
    // Written before the view model is constructed over the same store, so the model starts with
    // the value from the llm argument and not with what stood there earlier.
    settings.setValue(QStringLiteral("llm_enabled"), llm == QLatin1String("true"));
    auto recording = std::make_shared<StandInRecording>();
    recording->state = *state;
    // The sources are given by position, so their order must stay that of the struct. The lambdas
    // run after this function has returned, so they capture values and not references to the
    // request or the local optionals. The init captures unwrap the optionals, which the checks
    // above have shown to be filled. The last source is a coroutine that finishes at once.
    MenuBarViewModel::Sources sources{
            StandInRecording::operations(recording),
            [transcript = request.text(QStringLiteral("transcript"))] { return transcript; },
            [microphone = *microphone] { return microphone; },
            [parakeet = *parakeet] { return ParakeetModelStore::readinessFor(parakeet); },
            []() -> QCoro::Task<> { co_return; },
    };
    UiShotScene scene;
    // The scene takes ownership of the model under the name menuBarModel. The sources are moved
    // in, so the local variable must not be used after this line.
    scene.keep(QStringLiteral("menuBarModel"),
               std::make_unique<MenuBarViewModel>(std::move(sources), settings));
    scene.qml = R"(
import QtQuick
import "qrc:/Vexlo/menubar"

MenuBarView {}
)";
    return scene;
}

// The object sits at namespace scope, so its construction during static initialization is what
// registers the component; nothing in this file calls menuBar directly. Each argument is a name,
// its default and a help text, and the defaults given here pass the checks in menuBar.
const UiShotRegistration registration({
        {QStringLiteral("menubar"),
         QStringLiteral("the menu-bar popover, 288 wide; the state is the dictation's; "
                        "--set language=…, dictation_style=…, stt_provider=… for the rows"),
         {QStringLiteral("idle"), QStringLiteral("recording"), QStringLiteral("transcribing"),
          QStringLiteral("processing"), QStringLiteral("injecting"), QStringLiteral("error")},
         {{QStringLiteral("mic"), QStringLiteral("granted"),
           QStringLiteral("the microphone permission: unknown, granted, denied, restricted")},
          {QStringLiteral("parakeet"), QStringLiteral("ready"),
           QStringLiteral("the Parakeet model: unknown, notDownloaded, downloading, loading, "
                          "ready, failed")},
          {QStringLiteral("message"), QStringLiteral("Mikrofon nicht erlaubt"),
           QStringLiteral("the error state's message")},
          {QStringLiteral("transcript"), QString(),
           QStringLiteral("the last transcript; empty: none")},
          {QStringLiteral("llm"), QStringLiteral("false"),
           QStringLiteral("the clean-up switch (true shows the style row)")}},
         menuBar},
});

} // namespace
