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
                                                std::function<void()> prepare)
{
    return {[readiness = std::move(readiness)] { return messageFor(readiness()); },
            std::move(prepare)};
}
