#include "platform/desktop/LinuxPermissionSystem.h"

#include "platform/atspi/AccessibilityBus.h"
#include "platform/atspi/AccessibilityBusStatus.h"
#include "platform/audio/MicrophoneAccess.h"
#include "platform/desktop/DesktopSettingsLauncher.h"

#include <memory>

namespace {

PermissionStatus accessibilityStatus(bool enabled)
{
    return enabled ? PermissionStatus::granted : PermissionStatus::denied;
}

} // namespace

PermissionSystemAdapter LinuxPermissionSystem::adapter()
{
    return adapter(std::make_shared<AccessibilityBusStatus>());
}

PermissionSystemAdapter LinuxPermissionSystem::adapter(std::shared_ptr<AccessibilityBusStatus> bus)
{
    // The launcher can be slow to answer: the status comes from the last answer, and each read
    // asks again in the background. The check before every insertion reads a copy that follows
    // the launcher, made from here on.
    bus->refresh();
    AccessibilityBus::watch();
    PermissionSystemAdapter adapter;
    adapter.microphoneStatus = &MicrophoneAccess::status;
    adapter.requestMicrophone = &MicrophoneAccess::request;
    adapter.accessibilityStatus = [bus] {
        bus->refresh();
        return accessibilityStatus(bus->isEnabled());
    };
    adapter.requestAccessibility = [bus] {
        const bool enabled = AccessibilityBus::enable();
        bus->setKnown(enabled);
        return enabled;
    };
    adapter.openSettings = [](PermissionKind kind) { DesktopSettingsLauncher::open(kind); };
    adapter.watchChanges = [bus](PermissionSystemAdapter::ChangeHandler handler) {
        QObject::connect(bus.get(), &AccessibilityBusStatus::changed, bus.get(),
                         [handler = std::move(handler)](bool enabled) {
                             handler(PermissionKind::accessibility, accessibilityStatus(enabled));
                         });
    };
    return adapter;
}
