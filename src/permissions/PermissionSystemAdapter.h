#pragma once

#include "permissions/PermissionStatus.h"

#include <QCoro/QCoroTask>

#include <functional>

// Everything PermissionAcquisition asks of the system, as replaceable functions, so its logic runs
// against fixed answers in tests. The live set is built in the platform library
// (LinuxPermissionSystem::adapter()).
//
// The status reads answer at once: refreshAll() runs once a second while the permissions pane
// shows. An adapter that learns a status in the background answers from what it knows and
// reports later changes to the handler that watchChanges installs.
struct PermissionSystemAdapter
{
    using ChangeHandler = std::function<void(PermissionKind, PermissionStatus)>;

    std::function<PermissionStatus()> microphoneStatus;
    std::function<QCoro::Task<bool>()> requestMicrophone;
    std::function<PermissionStatus()> accessibilityStatus;
    // Asks for accessibility (on Linux: switches the accessibility bus on) and answers whether the
    // process can use it now.
    std::function<bool()> requestAccessibility;
    std::function<void(PermissionKind)> openSettings;
    // Optional: installs the handler of statuses learned in the background.
    std::function<void(ChangeHandler)> watchChanges;
};
