#pragma once

#include "permissions/PermissionStatus.h"

#include <QCoro/QCoroTask>

// Whether the sound server lets us record. Linux has no per-application microphone permission
// outside sandboxes: the microphone counts as granted while an input device exists, and a
// request opens the default input briefly to see that the server accepts it.
class MicrophoneAccess
{
public:
    MicrophoneAccess() = delete;

    static PermissionStatus status();
    static QCoro::Task<bool> request();
};
