#pragma once

#include "permissions/ActiveApplicationReading.h"

#include <QSet>
#include <QString>

#include <optional>

class DictationSettings;

// Refuses dictation into password managers, authenticators, banking, payment and crypto-wallet
// applications. The list is fixed; the user can only switch the guard off.
class PrivacyAppGuard
{
public:
    PrivacyAppGuard() = delete;

    // Matched exactly, letter case included.
    static const QSet<QString> &blockedBundleIDs();

    // The name to show while such an application is in front (its name, else its identifier);
    // none when dictation may go ahead or the guard is off.
    static std::optional<QString> blockedAppNameIfActive(const ActiveApplicationReading &activeApp,
                                                         const DictationSettings &settings);
};
