#pragma once

#include "permissions/ActiveApplicationReading.h"

#include <QSet>
#include <QString>

#include <optional>

class DictationSettings;

// Refuses dictation into password managers, password prompts, authenticators, banking, payment
// and crypto-wallet applications. The list is fixed; the user can only switch the guard off.
// (Password fields of any application are refused by the dictation run, through accessibility.)
class PrivacyAppGuard
{
public:
    PrivacyAppGuard() = delete;

    // Matched exactly, letter case included.
    static const QSet<QString> &blockedBundleIDs();
    // In the list, or one of GnuPG's pinentry programs.
    static bool isBlocked(const QString &bundleIdentifier);

    // The name to show while such an application is in front (its name, else its identifier);
    // none when dictation may go ahead or the guard is off.
    static std::optional<QString> blockedAppNameIfActive(const ActiveApplicationReading &activeApp,
                                                         const DictationSettings &settings);
};
