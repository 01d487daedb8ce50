/*
 * Wraps the struct's fields in callbacks that read them at call time, so a later change shows at
 * the model's next read.
 */
#include "StillMenuBarSources.h"

#include "core/stt/ParakeetModelStore.h"

MenuBarViewModel::Sources StillMenuBarSources::sources()
{
    RecordingOperations recording{
            [this] { return state; },
            [](std::optional<DictationStyle>) -> QCoro::Task<> { co_return; },
            []() -> QCoro::Task<> { co_return; },
            [this](std::optional<DictationStyle>) -> QCoro::Task<> {
                // Only the count changes; `state` stays as the test set it.
                ++toggles;
                co_return;
            },
    };
    return {std::move(recording), [this] { return transcript; }, [this] { return microphone; },
            [this] { return ParakeetModelStore::readinessFor(parakeet); },
            [this]() -> QCoro::Task<> {
                ++microphoneRequests;
                co_return;
            }};
}
