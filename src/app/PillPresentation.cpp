/*
 * Maps the dictation state and the run's context to the texts, symbols and colour names of the
 * pill. processing() and aura() both take the processing colour from processingTint(), so the row
 * and the glow behind it agree.
 */
#include "app/PillPresentation.h"

#include "core/translation/TranslateIntent.h"
#include "support/Localization.h"

#include <QStringList>

namespace PillPresentation {

QString truncated(const QString &text, int words)
{
    const QString trimmed = text.trimmed();
    const QStringList pieces = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Text within the limit keeps its inner spacing: with a limit of 2, "one  two" comes back with
    // both spaces.
    if (pieces.size() <= words)
        return trimmed;
    // With a limit of 2, "one  two three" becomes "one two...". A tab or line break inside the
    // text does not split words and stays where it is.
    return QStringList(pieces.mid(0, words)).join(QLatin1Char(' ')) + QStringLiteral("...");
}

QString deviceName(const QString &uid, const QList<AudioInputDevice> &devices)
{
    const QString wanted = uid.trimmed();
    // A blank uid skips the search, so it can't match a device whose own uid is empty.
    if (!wanted.isEmpty()) {
        for (const AudioInputDevice &device : devices) {
            if (device.uid == wanted)
                return device.name;
        }
    }
    return L(QStringLiteral("pill.mic.system_default"));
}

QString processingTint(const DictationRun::Context &context)
{
    // The command is tested first and wins when a translate target is set too. processing() tests
    // in the same order; change both together, or the label and the tint will disagree.
    if (context.command)
        return QStringLiteral("commandViolet");
    if (context.translateTarget)
        return QStringLiteral("mirskBlue");
    return QStringLiteral("oskelIndigo");
}

Processing processing(const DictationRun::Context &context, const QLocale &systemLocale,
                      const LanguageNames &names)
{
    const QString tint = processingTint(context);
    if (context.command)
        return {QStringLiteral("wand.and.stars"), L(QStringLiteral("pill.processing.transforming")),
                tint};
    if (context.translateTarget) {
        const QString name =
                TranslateIntent::displayName(*context.translateTarget, systemLocale, names);
        return {QStringLiteral("globe"), L(QStringLiteral("pill.processing.translating"), name),
                tint};
    }
    return {QStringLiteral("sparkles"), L(QStringLiteral("pill.processing.improving")), tint};
}

Aura aura(const RecordingState &state, const DictationRun::Context &context)
{
    // Without a default label, a compiler that checks enum switches can point out a kind added
    // later. Idle falls through to the transparent result at the end.
    switch (state.kind()) {
    case RecordingState::Kind::idle:
        break;
    case RecordingState::Kind::recording:
        return {context.command ? QStringLiteral("commandViolet") : QStringLiteral("brandPrimary"),
                0.5};
    case RecordingState::Kind::error:
        return {QStringLiteral("statusWarning"), 0.4};
    case RecordingState::Kind::transcribing:
        return {QStringLiteral("white"), 0.18};
    case RecordingState::Kind::processing:
        return {processingTint(context), 0.38};
    case RecordingState::Kind::injecting:
        return {QStringLiteral("brandPrimary"), 0.5};
    }
    return {QStringLiteral("transparent"), 0};
}

} // namespace PillPresentation
