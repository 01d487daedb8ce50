#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The user's preferred interface languages and the choice of a localisation among them.
namespace PreferredLanguages {

// The user's preferred languages, most preferred first, as language tags ("de-AT", "en").
// Read afresh on every call from LANGUAGE (a ':'-separated list) and then the effective
// message locale (LC_ALL, LC_MESSAGES, LANG); the C and POSIX locales name no language.
QStringList system();

// The first of the available localisation codes that one of the preferences asks for, matching
// by language ("de-AT" chooses "de"); none when no preference matches.
std::optional<QString> choose(const QStringList &available, const QStringList &preferences);

} // namespace PreferredLanguages
