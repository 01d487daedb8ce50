/*
 * Looks up a clean-up level's display text by its raw value.
 */
#include "models/CleanupLevel.h"

#include "support/Localization.h"

QString displayName(CleanupLevel level)
{
    return L(QStringLiteral("cleanup.") + rawValue(level));
}
