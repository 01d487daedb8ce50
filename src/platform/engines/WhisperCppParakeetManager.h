#pragma once

#include "core/stt/ParakeetManager.h"

#include <memory>

class WhisperCppParakeetModels;

// The Parakeet recogniser on libparakeet. Recognition runs on the recognition thread with one
// thread per core; every transcription reuses the loaded model's working state.
//
// libparakeet takes no language: Parakeet TDT v3 recognises the language itself, so the hint is
// accepted and has no effect.
class WhisperCppParakeetManager : public ParakeetManager
{
public:
    WhisperCppParakeetManager();
    ~WhisperCppParakeetManager() override;

    QCoro::Task<> loadModels(std::shared_ptr<ParakeetPackage::Models> models) override;
    std::unique_ptr<DecoderState> makeDecoderState(int decoderLayers) override;
    QCoro::Task<QString> transcribe(QString wavPath, DecoderState &state,
                                    std::optional<ParakeetLanguage> language) override;

private:
    std::shared_ptr<WhisperCppParakeetModels> m_models;
};
