#pragma once

#include <QString>

#include <optional>

// Which version of the application is running.
//
// The values are the ones the build baked in (BuildConfig.h, from the top-level CMakeLists.txt),
// read afresh at every access; nothing is cached. The overloads taking an Info work on given
// values instead, so callers and tests can see how absent or blank values come out.
class AppVersion
{
public:
    AppVersion() = delete;

    // The raw, untrimmed values the program carries about itself; none for an absent one.
    struct Info
    {
        std::optional<QString> marketingVersion;
        std::optional<QString> buildNumber;
    };

    static Info bakedIn();

    // The trimmed marketing version; "0.0.0" when absent or blank.
    static QString marketing(const Info &info = bakedIn());
    // The trimmed build number; none when absent or blank.
    static std::optional<QString> build(const Info &info = bakedIn());
    // "1.4.0 (57)", or "1.4.0" when the build is blank or equal to the version, or "Unbekannt"
    // without a marketing version.
    static QString displayString(const Info &info = bakedIn());

    static QString makeDisplayString(const std::optional<QString> &marketingVersion,
                                     const std::optional<QString> &buildNumber);
};
