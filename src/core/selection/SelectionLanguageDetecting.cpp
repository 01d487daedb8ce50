/*
 * Reduces a language code to its first non-empty piece, treating an absent code as empty text.
 */
#include "core/selection/SelectionLanguageDetecting.h"

#include <QStringList>

std::optional<QString> SelectionLanguageDetecting::normalizedLanguageCode(
        const std::optional<QString> &code)
{
    const QString lowered = code.value_or(QString()).trimmed().toLower();
    const QStringList pieces = lowered.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    // "--" leaves no pieces.
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.first();
}
