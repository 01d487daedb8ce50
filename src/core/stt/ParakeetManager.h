#pragma once

#include "core/stt/ParakeetLanguage.h"
#include "core/stt/ParakeetPackage.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The Parakeet package's recogniser: it takes a loaded model set and transcribes recordings with
// it. Its operations are awaited on the thread that owns it; the work runs on worker threads.
class ParakeetManager
{
public:
    // What one transcription decodes with; the package updates it in place.
    class DecoderState
    {
    public:
        virtual ~DecoderState() = default;
    };

    virtual ~ParakeetManager() = default;

    // Takes the models into use. Throws an Error when they cannot be.
    virtual QCoro::Task<> loadModels(std::shared_ptr<ParakeetPackage::Models> models) = 0;
    // A fresh state for one transcription.
    virtual std::unique_ptr<DecoderState> makeDecoderState(int decoderLayers) = 0;
    // The transcript of a 16 kHz mono WAV file, as the model gives it. Throws an Error when the
    // file cannot be read or recognition fails. `state` must stay alive until this ends.
    virtual QCoro::Task<QString> transcribe(QString wavPath, DecoderState &state,
                                            std::optional<ParakeetLanguage> language) = 0;
};
