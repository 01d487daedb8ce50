#pragma once

#include <QString>

#include <functional>
#include <optional>

// Whether the selected recogniser can transcribe now, and how to get it ready. The dictation run
// asks before every start; the container builds it over the speech runtime.
struct SpeechReadinessProbe
{
    // What the probe reads of the selected recogniser's readiness.
    struct Readiness
    {
        bool isReady = false;
        bool isWorking = false; // a download or load is running
        QString label; // the short status text, such as a download's progress
    };

    // None when recording may start, else the text to show.
    std::function<std::optional<QString>()> notReadyMessage;
    // Starts preparing the recogniser in the background and returns at once.
    std::function<void()> prepare;

    // None when ready, the label while working, else the localised "being prepared" text.
    static std::optional<QString> messageFor(const Readiness &readiness);
    // A probe over a readiness reader, whose notReadyMessage() is messageFor() of its answer.
    static SpeechReadinessProbe over(std::function<Readiness()> readiness,
                                     std::function<void()> prepare);
    // Always ready; prepare does nothing.
    static SpeechReadinessProbe alwaysReady();
};
