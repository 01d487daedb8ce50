#pragma once

// The state of one system permission as last read.
enum class PermissionStatus {
    unknown, // never decided
    granted,
    denied,
    restricted, // prevented by a management policy
};

// What the two acquire operations of PermissionAcquisition answer.
enum class PermissionAcquisitionResult {
    granted,
    denied,
    restricted,
};

// Selects the system settings page that PermissionSystemAdapter::openSettings shows.
enum class PermissionKind {
    microphone,
    accessibility,
};
