/*
 * Builds the services an onboarding controller needs out of real models over fakes, rooted in a
 * temporary folder. The constructor wires them in turn: permission answers come from the fixture's
 * own fields, the recording controller drives the fixture's dictation run, and the speech runtime
 * takes over the model store.
 */
#include "OnboardingServicesFixture.h"

#include "FakeWhisperKitPackage.h"

OnboardingServicesFixture::OnboardingServicesFixture()
    : settings(directory.filePath(QStringLiteral("Vexlo.json")))
{
    PermissionSystemAdapter adapter;
    // The status lambdas read the fields at each call, so a test can change them after
    // construction. They capture this fixture, which must outlive the permission model.
    adapter.microphoneStatus = [this] { return microphone; };
    adapter.requestMicrophone = []() -> QCoro::Task<bool> { co_return false; };
    adapter.accessibilityStatus = [this] { return accessibility; };
    adapter.requestAccessibility = [] { return false; };
    adapter.openSettings = [](PermissionKind) {};
    permissions = std::make_unique<PermissionAcquisition>(adapter);

    recordingController = std::make_unique<RecordingController>(dictation.run(), 0);

    // No address answers: the whisper.cpp store only needs a client.
    auto cliStore = std::make_unique<WhisperCLIModelStore>(
            settings,
            WhisperCLIModelResolver(directory.filePath(QStringLiteral("models")), {}, {}, {}),
            WhisperCLIModelStore::clientDownload(
                    WhisperCLIModelDownloadClient(QUrl(QStringLiteral("http://127.0.0.1:9/")))));
    speechRuntime = std::make_unique<SpeechRuntime>(
            SpeechSettings(settings), std::move(cliStore),
            SpeechEngines{parakeet, std::make_shared<FakeWhisperKitPackage>()});
}

OnboardingServicesFixture::~OnboardingServicesFixture() = default;

OnboardingController::Services OnboardingServicesFixture::services()
{
    // Ownership stays with the fixture.
    return {*permissions, *speechRuntime, *recordingController};
}
