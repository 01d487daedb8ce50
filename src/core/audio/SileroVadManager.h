#pragma once

#include <QCoro/QCoroTask>

#include <QtGlobal>

#include <vector>

// The streaming state of one recording in the Silero voice-activity package: how far the
// segmentation has come. The system only carries it from one chunk to the next.
struct SileroStreamState
{
    qint64 processedSamples = 0;
    bool inSpeech = false;
    qint64 speechStartSample = -1;
    qint64 silenceStartSample = -1;
};

enum class SileroVadEvent { none, speechStart, speechEnd };

struct SileroChunkResult
{
    SileroStreamState state;
    SileroVadEvent event = SileroVadEvent::none;
};

// The package's detector object with its model loaded: fresh streaming states and the
// processing of one chunk. Both run off the main thread and are awaited; chunks are processed
// one at a time in the order they were handed over.
class SileroVadManager
{
public:
    static constexpr int chunkSamples = 4096; // 256 ms at 16 kHz

    virtual ~SileroVadManager() = default;

    virtual QCoro::Task<SileroStreamState> makeStreamState() = 0;
    // Throws an Error when the chunk cannot be processed.
    virtual QCoro::Task<SileroChunkResult> processChunk(std::vector<float> chunk,
                                                        SileroStreamState state) = 0;
};
