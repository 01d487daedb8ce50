#pragma once

#include "core/translation/LanguageNames.h"

// Language names from ICU's locale data.
class IcuLanguageNames : public LanguageNames
{
public:
    QString languageName(const QString &code, const QLocale &locale) const override;
};
