#include "StillMenuBarSources.h"

#include "core/stt/ParakeetModelStore.h"

MenuBarViewModel::Sources StillMenuBarSources::sources()
{
    return {[this] { return state; },
            [this] { return transcript; },
            [this] { return microphone; },
            [this] { return ParakeetModelStore::readinessFor(parakeet); },
            [this](std::optional<DictationStyle>) -> QCoro::Task<> {
                ++toggles;
                co_return;
            },
            [this]() -> QCoro::Task<> {
                ++microphoneRequests;
                co_return;
            }};
}
