#include "platform/desktop/LinuxPermissionSystem.h"

#include "platform/atspi/AccessibilityBus.h"
#include "platform/audio/MicrophoneAccess.h"
#include "platform/desktop/DesktopSettingsLauncher.h"

PermissionSystemAdapter LinuxPermissionSystem::adapter()
{
    // The status is read at every activation and before every insertion: from a copy that
    // follows the bus, made from here on.
    AccessibilityBus::watch();
    PermissionSystemAdapter adapter;
    adapter.microphoneStatus = &MicrophoneAccess::status;
    adapter.requestMicrophone = &MicrophoneAccess::request;
    adapter.accessibilityStatus = [] {
        return AccessibilityBus::isEnabled() ? PermissionStatus::granted : PermissionStatus::denied;
    };
    adapter.requestAccessibility = &AccessibilityBus::enable;
    adapter.openSettings = [](PermissionKind kind) { DesktopSettingsLauncher::open(kind); };
    return adapter;
}
