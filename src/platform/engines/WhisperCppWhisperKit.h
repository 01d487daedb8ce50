#pragma once

#include "core/stt/WhisperKit.h"

#include <memory>
#include <mutex>

struct whisper_context;

// One Whisper model loaded by libwhisper. Recognition runs on the recognition thread with one
// thread per core; transcriptions with the same model take turns, as libwhisper's context allows
// only one at a time.
//
// Decoding is libwhisper's greedy default with the language detected from the audio. Each result
// is one segment's text without the space libwhisper puts before it.
class WhisperCppWhisperKit : public WhisperKit
{
public:
    // Takes ownership of the context.
    explicit WhisperCppWhisperKit(whisper_context *context);
    ~WhisperCppWhisperKit() override;

    QCoro::Task<QStringList> transcribe(QString audioPath) override;

private:
    struct Model;
    std::shared_ptr<Model> m_model;
};
