#pragma once

#include "DictationRunFixture.h"
#include "FakeParakeetPackage.h"
#include "app/OnboardingController.h"
#include "core/dictation/RecordingController.h"
#include "core/stt/SpeechRuntime.h"
#include "core/stt/WhisperCLIModelDownloadClient.h"
#include "permissions/PermissionAcquisition.h"
#include "support/SettingsStore.h"

#include <QTemporaryDir>

#include <memory>

// The three services an onboarding controller carries, in a fresh home: a permission model whose
// statuses the test sets (refreshAll() publishes them), a real speech runtime over the fake
// Parakeet and Whisper packages (nothing is fetched), and a real recording controller.
class OnboardingServicesFixture
{
public:
    OnboardingServicesFixture();
    ~OnboardingServicesFixture();

    OnboardingController::Services services();
    ParakeetModelStore &parakeetStore() const { return *speechRuntime->parakeetModelStore(); }

    PermissionStatus microphone = PermissionStatus::granted;
    PermissionStatus accessibility = PermissionStatus::granted;
    std::unique_ptr<PermissionAcquisition> permissions;

    DictationRunFixture dictation;
    std::unique_ptr<RecordingController> recordingController;

    QTemporaryDir directory;
    SettingsStore settings;
    std::shared_ptr<FakeParakeetPackage> parakeet = std::make_shared<FakeParakeetPackage>();
    std::unique_ptr<SpeechRuntime> speechRuntime;
};
