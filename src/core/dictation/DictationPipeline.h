#pragma once

#include "core/audio/AudioCaptureModule.h"
#include "core/desktop/TextInjector.h"
#include "core/llm/CleanupOutcome.h"
#include "models/AudioError.h"
#include "models/DictationStyle.h"
#include "support/Result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// Everything a dictation run reaches below itself: silence detection, the recording, recognition,
// the language model's clean-up and command rewrite, and delivery into the focused field. Main
// thread; the coroutines throw the errors of the step that failed.
class DictationPipeline
{
public:
    virtual ~DictationPipeline() = default;

    // Sets up both silence detectors; `onSilence` runs on the main thread. Called once.
    virtual void configureSilenceDetection(std::function<void()> onSilence) = 0;
    // Lets `onInterrupted` know, on any thread, when a recording stops by itself (the microphone
    // went away with the sound server). Called once.
    virtual void configureCaptureInterruption(std::function<void()> onInterrupted) = 0;
    virtual Status<AudioCaptureModule::StartFailure> startCapture() = 0;
    // The recording file, with what was captured up to an interruption.
    virtual Result<QString, AudioError> stopCapture() = 0;
    // Why the last recording was cut short; none when it was not.
    virtual std::optional<AudioError> captureInterruption() const = 0;

    // The recognised text; the recording is deleted whatever the outcome.
    virtual QCoro::Task<QString> transcribe(QString wavPath) = 0;
    virtual QCoro::Task<CleanupOutcome> cleanup(QString text, DictationStyle style) = 0;
    virtual QCoro::Task<QString> transform(QString text, QString command) = 0;

    virtual QCoro::Task<TextInjector::InjectionOutcome> inject(QString text) = 0;
    virtual QCoro::Task<TextInjector::InjectionOutcome> replaceSelection(QString text) = 0;
    virtual QCoro::Task<std::optional<QString>> selectedText() = 0;
    // Whether the focused element is a password field; false when accessibility cannot tell.
    virtual QCoro::Task<bool> isPasswordFieldFocused() = 0;
};
