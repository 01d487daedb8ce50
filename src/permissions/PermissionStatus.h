#pragma once

#include "support/RawValue.h"

// The state of one system permission as last read.
enum class PermissionStatus {
    unknown, // never decided
    granted,
    denied,
    restricted, // prevented by a management policy
};

// The case names, as views compare them.
template<>
struct RawValues<PermissionStatus>
{
    static constexpr RawValueCase<PermissionStatus> cases[] = {
            {PermissionStatus::unknown, "unknown"},
            {PermissionStatus::granted, "granted"},
            {PermissionStatus::denied, "denied"},
            {PermissionStatus::restricted, "restricted"},
    };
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
