/*
 * Turns the outcome of a check into one localized sentence, filling in versions or the detail for
 * the kinds that use them.
 */
#include "app/update/UpdateCheckResult.h"

#include "support/Localization.h"

QString UpdateCheckResult::text() const
{
    switch (kind) {
    case Kind::updateAvailable:
        return L(QStringLiteral("updates.available"), latestVersion, currentVersion);
    case Kind::upToDate:
        return L(QStringLiteral("updates.uptodate"), currentVersion);
    case Kind::notConfigured:
        return L(QStringLiteral("updates.packagemanager"));
    case Kind::notStarted:
        return L(QStringLiteral("updates.notinstalled"));
    case Kind::insecureFeed:
        return L(QStringLiteral("updates.insecurefeed"));
    case Kind::malformedFeed:
        return L(QStringLiteral("updates.malformed"));
    case Kind::failed:
        return L(QStringLiteral("updates.failed"), detail);
    }
    // Reached only for a value outside the enumerators; without a default label a compiler can
    // warn about an unhandled kind.
    return QString();
}
