#pragma once

#include "core/audio/SileroVadManager.h"

#include <memory>

struct whisper_vad_context;

// The Silero detector object over whisper.cpp's voice-activity model. The model keeps its
// recurrent state inside the context, so a fresh stream state (no samples processed yet) clears
// it before the first chunk. Chunks run one at a time on a worker thread of their own.
class WhisperSileroVadManager : public SileroVadManager
{
public:
    // Takes ownership of `context`.
    explicit WhisperSileroVadManager(whisper_vad_context *context);
    ~WhisperSileroVadManager() override;

    QCoro::Task<SileroStreamState> makeStreamState() override;
    QCoro::Task<SileroChunkResult> processChunk(std::vector<float> chunk,
                                                SileroStreamState state) override;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
