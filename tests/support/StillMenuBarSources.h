#pragma once

#include "app/MenuBarViewModel.h"
#include "models/ModelReadinessStatus.h"

// What a menu-bar view model reads, standing still until a test changes it (then the test calls
// the model's refresh()); counts the actions the model starts.
struct StillMenuBarSources
{
    RecordingState state;
    QString transcript;
    PermissionStatus microphone = PermissionStatus::granted;
    ModelReadinessStatus parakeet = ModelReadinessStatus::ready();
    int toggles = 0;
    int microphoneRequests = 0;

    // Over this object, which must outlive the model.
    MenuBarViewModel::Sources sources();
};
