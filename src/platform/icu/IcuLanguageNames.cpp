#include "platform/icu/IcuLanguageNames.h"

#include <unicode/uloc.h>

QString IcuLanguageNames::languageName(const QString &code, const QLocale &locale) const
{
    if (code.isEmpty())
        return QString();
    // The C locale's names are the English ones.
    const QByteArray displayLocale = locale.language() == QLocale::C
            ? QByteArrayLiteral("en_US_POSIX")
            : locale.name().toLatin1();
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
            uloc_getDisplayLanguage(code.toLatin1().constData(), displayLocale.constData(), buffer,
                                    int32_t(std::size(buffer)), &status);
    // Without a name ICU answers with the code itself and a "default used" warning.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0)
        return QString();
    const QString name = QString::fromUtf16(buffer, length);
    if (name.compare(code, Qt::CaseInsensitive) == 0)
        return QString();
    return name;
}
