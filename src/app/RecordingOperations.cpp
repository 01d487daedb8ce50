#include "app/RecordingOperations.h"

#include "core/dictation/RecordingController.h"

#include <QPointer>

RecordingOperations RecordingOperations::following(RecordingController &controller)
{
    const QPointer<RecordingController> weak(&controller);
    // The closures fill the struct by position, so they must keep the order of its fields. start
    // and toggle have the same type, and swapping them would still compile.
    return {
            [weak] { return weak ? weak->state() : RecordingState::idle(); },
            [weak](std::optional<DictationStyle> style) -> QCoro::Task<> {
                // The pointer is a capture, which lives in the closure and not in the coroutine's
                // frame, so the closure must still exist when this line reads it.
                if (weak)
                    co_await weak->startRecording(style);
            },
            [weak]() -> QCoro::Task<> {
                if (weak)
                    co_await weak->stopRecording();
            },
            [weak](std::optional<DictationStyle> style) -> QCoro::Task<> {
                if (weak)
                    co_await weak->toggleRecording(style);
            },
            [weak] { return weak ? weak->dictationRun().context() : DictationRun::Context(); },
    };
}

RecordingOperations StandInRecording::operations(std::shared_ptr<StandInRecording> recording)
{
    // Each closure shares ownership of the recording, directly or through this helper, so it lives
    // as long as any of them.
    const auto report = [recording](const char *call, std::optional<DictationStyle> style) {
        // Looked up at each call, so onCall may be set or replaced after the operations were made.
        if (!recording->onCall)
            return;
        QString text = QString::fromLatin1(call);
        if (style)
            text += QLatin1Char(' ') + rawValue(*style);
        recording->onCall(text);
    };
    return {
            [recording] { return recording->state; },
            [report](std::optional<DictationStyle> style) -> QCoro::Task<> {
                report("start", style);
                // Makes the lambda a coroutine, though it has nothing to await.
                co_return;
            },
            [report]() -> QCoro::Task<> {
                report("stop", std::nullopt);
                co_return;
            },
            [report](std::optional<DictationStyle> style) -> QCoro::Task<> {
                report("toggle", style);
                co_return;
            },
            [recording] { return recording->context; },
    };
}
