/*
 * Turns the version values baked in at build time into text for display, treating blank values
 * like absent ones. The accessors trim through one helper and differ only in what they return when
 * nothing is left.
 */
#include "core/shell/AppVersion.h"

#include "BuildConfig.h"

namespace {

// Folds absent and blank into one case, so callers can give their fallback with a single value_or.
std::optional<QString> trimmedText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

AppVersion::Info AppVersion::bakedIn()
{
    // QStringLiteral needs string literals, so both macros must expand to quoted text, the build
    // number too.
    return {QStringLiteral(VEXLO_MARKETING_VERSION), QStringLiteral(VEXLO_BUILD_NUMBER)};
}

QString AppVersion::marketing(const Info &info)
{
    return trimmedText(info.marketingVersion).value_or(QStringLiteral("0.0.0"));
}

std::optional<QString> AppVersion::build(const Info &info)
{
    return trimmedText(info.buildNumber);
}

QString AppVersion::displayString(const Info &info)
{
    return makeDisplayString(info.marketingVersion, info.buildNumber);
}

QString AppVersion::makeDisplayString(const std::optional<QString> &marketingVersion,
                                      const std::optional<QString> &buildNumber)
{
    const std::optional<QString> version = trimmedText(marketingVersion);
    if (!version)
        return QStringLiteral("Unbekannt");
    if (!buildNumber)
        return *version;
    const QString build = buildNumber->trimmed();
    // Compared after trimming both: version "1.4.0" with build " 1.4.0 " gives "1.4.0", not "1.4.0
    // (1.4.0)".
    if (!build.isEmpty() && build != *version)
        return *version + QStringLiteral(" (") + build + QLatin1Char(')');
    return *version;
}
