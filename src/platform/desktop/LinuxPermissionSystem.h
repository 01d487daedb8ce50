#pragma once

#include "permissions/PermissionSystemAdapter.h"

// The live PermissionSystemAdapter: the microphone from the sound server, accessibility from the
// accessibility bus, settings pages of the running desktop.
class LinuxPermissionSystem
{
public:
    LinuxPermissionSystem() = delete;

    static PermissionSystemAdapter adapter();
};
