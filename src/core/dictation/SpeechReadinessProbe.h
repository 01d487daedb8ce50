#pragma once

#include "models/ModelReadiness.h"

#include <QString>

#include <functional>
#include <optional>

// Whether the selected recogniser can transcribe now, and how to get it ready. The dictation run
// asks before every start; the container builds it over the speech runtime.
struct SpeechReadinessProbe
{
    // None when recording may start, else the text to show.
    std::function<std::optional<QString>()> notReadyMessage;
    // Starts preparing the recogniser in the background and returns at once.
    std::function<void()> prepare;

    // None when ready, the label while working, else the localised "being prepared" text.
    static std::optional<QString> messageFor(const ModelReadiness &readiness);
    // A probe over the selected recogniser's readiness, read at every question.
    static SpeechReadinessProbe over(std::function<ModelReadiness()> readiness,
                                     std::function<void()> prepare);
};
