/*
 * Looks up a dictation style's display text by its raw value.
 */
#include "models/DictationStyle.h"

#include "support/Localization.h"

QString displayName(DictationStyle style)
{
    return L(QStringLiteral("style.") + rawValue(style));
}
