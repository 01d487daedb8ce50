#pragma once

#include "support/LocalizedFormat.h"

#include <QString>

// Texts by localisation key ("error.stt.timeout").
//
//     Lni("error.stt.failed", detail)   any thread: reads "app_language" afresh on every call
//     L("menubar.settings")             main thread: the language of LocalizationManager::shared()
//
// Without arguments the text is returned as it stands, "%" included. With arguments it is a
// printf-style format (see formatLocalized) in the language's locale; the arguments themselves are
// never read as formats. A key without a text in the language shows the base text, a key missing
// everywhere shows the key.
namespace Localization {
QString lookUpAnyThread(const QString &key, const QList<LocalizedArgument> &arguments);
QString lookUpMainThread(const QString &key, const QList<LocalizedArgument> &arguments);
} // namespace Localization

template<typename... Arguments>
QString Lni(const QString &key, const Arguments &...arguments)
{
    return Localization::lookUpAnyThread(key, {LocalizedArgument(arguments)...});
}

template<typename... Arguments>
QString L(const QString &key, const Arguments &...arguments)
{
    return Localization::lookUpMainThread(key, {LocalizedArgument(arguments)...});
}
