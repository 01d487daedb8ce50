#pragma once

#include "models/ModelReadiness.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// Whether the selected recogniser can transcribe now, and how to get it ready. The dictation run
// asks before every start; the container builds it over the speech runtime.
struct SpeechReadinessProbe
{
    // None when recording may start, else the text to show.
    std::function<std::optional<QString>()> notReadyMessage;
    // Starts preparing the recogniser in the background; ends once what it can settle at once
    // (a look into the keychain) is settled, without waiting for downloads or loads.
    std::function<QCoro::Task<>()> prepare;

    // None when ready, the label while working, else the localised "being prepared" text.
    static std::optional<QString> messageFor(const ModelReadiness &readiness);
    // A probe over the selected recogniser's readiness, read at every question. A `blocker`
    // (something only the user can mend) is the message whenever it has one.
    static SpeechReadinessProbe over(std::function<ModelReadiness()> readiness,
                                     std::function<QCoro::Task<>()> prepare,
                                     std::function<std::optional<QString>()> blocker = {});
};
