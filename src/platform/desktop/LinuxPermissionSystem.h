#pragma once

#include "permissions/PermissionSystemAdapter.h"

#include <memory>

class AccessibilityBusStatus;

// The live PermissionSystemAdapter: the microphone from the sound server, accessibility from the
// accessibility bus (read without waiting for its launcher), settings pages of the running
// desktop.
class LinuxPermissionSystem
{
public:
    LinuxPermissionSystem() = delete;

    static PermissionSystemAdapter adapter();
    // Accessibility as `bus` reports it.
    static PermissionSystemAdapter adapter(std::shared_ptr<AccessibilityBusStatus> bus);
};
