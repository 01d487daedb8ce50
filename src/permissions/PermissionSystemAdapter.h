#pragma once

#include "permissions/PermissionStatus.h"

#include <QCoro/QCoroTask>

#include <functional>

// Everything PermissionAcquisition asks of the system, as replaceable functions, so its logic runs
// against fixed answers in tests. The live set is built in the platform library
// (LinuxPermissionSystem::adapter()).
struct PermissionSystemAdapter
{
    std::function<PermissionStatus()> microphoneStatus;
    std::function<QCoro::Task<bool>()> requestMicrophone;
    std::function<PermissionStatus()> accessibilityStatus;
    // Asks for accessibility (on Linux: switches the accessibility bus on) and answers whether the
    // process can use it now.
    std::function<bool()> requestAccessibility;
    std::function<void(PermissionKind)> openSettings;
};
