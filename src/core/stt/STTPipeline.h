#pragma once

#include "core/stt/STTBackend.h"
#include "core/stt/SpeechEngines.h"
#include "models/STTProvider.h"
#include "models/SpeechSettings.h"

#include <QString>

#include <memory>
#include <optional>

// Turns one recording into text with the recogniser chosen in the settings, falls back to one
// fixed second recogniser when the first fails, keeps only the on-device model the current choice
// needs loaded, and deletes the recording in every outcome.
//
// Lives on the main thread for the whole process. Operations may interleave at their suspension
// points; each reads the choice and applies the eviction rule at its own start.
class STTPipeline
{
public:
    using Provider = STTProvider;

    // Absent backends are replaced by the standard ones; the on-device ones run on the engines
    // given to the constructor.
    struct Backends
    {
        std::shared_ptr<STTBackend> parakeet;
        std::shared_ptr<STTBackend> whisperKit;
        std::shared_ptr<STTBackend> cli;
        std::shared_ptr<STTBackend> groq;
    };

    STTPipeline(SpeechSettings settings, SpeechEngines engines, Backends backends = Backends());
    // Without engines: absent on-device backends fail every use with modelNotFound.
    STTPipeline(SpeechSettings settings, Backends backends)
        : STTPipeline(settings, SpeechEngines(), std::move(backends))
    { }
    Q_DISABLE_COPY_MOVE(STTPipeline)

    // The recogniser's text, or the error of the last recogniser tried. The file at wavPath is
    // deleted when this ends, whatever the outcome.
    QCoro::Task<QString> transcribe(QString wavPath);

    // With Parakeet chosen (or an unknown choice): loads its model and gives true; its errors are
    // thrown. Gives false for any other choice.
    QCoro::Task<bool> prewarmParakeetIfNeeded(ParakeetModelLoadCallback onProgress);
    // With on-device Whisper chosen: loads its model and gives true; false for any other choice
    // or when loading failed (logged).
    QCoro::Task<bool> prewarmWhisperKitIfNeeded();
    // Loads the on-device Whisper model once whatever the choice, then returns to the choice
    // (which unloads it again unless on-device Whisper is chosen). Failures are logged.
    QCoro::Task<> prewarmWhisperKitCache();

    // The provider of the most recent operation; none before the first.
    std::optional<Provider> lastProvider() const { return m_lastProvider; }

private:
    Provider selectedProvider() const;
    QCoro::Task<QString> transcribeWithFallback(Provider provider, QString wavPath);
    QCoro::Task<> evictModelsIfProviderChanged(Provider newProvider);
    // The failure's description, or none when the model loaded.
    QCoro::Task<std::optional<QString>> prewarmWhisperKit();

    SpeechSettings m_settings;
    std::shared_ptr<STTBackend> m_parakeetBackend;
    std::shared_ptr<STTBackend> m_whisperKitBackend;
    std::shared_ptr<STTBackend> m_cliBackend;
    std::shared_ptr<STTBackend> m_groqBackend;
    std::optional<Provider> m_lastProvider;
};
