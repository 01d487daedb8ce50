/*
 * Turns the readiness of the recogniser, and an optional blocker, into the text that keeps a
 * recording from starting.
 */
#include "core/dictation/SpeechReadinessProbe.h"

#include "support/Localization.h"

std::optional<QString> SpeechReadinessProbe::messageFor(const ModelReadiness &readiness)
{
    if (readiness.isReady())
        return std::nullopt;
    if (readiness.isWorking())
        return readiness.label();
    return Lni(QStringLiteral("dictation.preparing_model"));
}

SpeechReadinessProbe SpeechReadinessProbe::over(std::function<ModelReadiness()> readiness,
                                                std::function<QCoro::Task<>()> prepare,
                                                std::function<std::optional<QString>()> blocker)
{
    // The blocker is asked first, so its message shows even when the recogniser is ready. It may
    // be left out, and calling an empty std::function would throw.
    return {[readiness = std::move(readiness), blocker = std::move(blocker)] {
                if (blocker) {
                    if (std::optional<QString> message = blocker())
                        return message;
                }
                return messageFor(readiness());
            },
            std::move(prepare)};
}
