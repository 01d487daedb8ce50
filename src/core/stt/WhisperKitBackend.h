#pragma once

#include "core/stt/STTBackend.h"
#include "core/stt/WhisperKitPackage.h"
#include "models/SpeechSettings.h"

#include <memory>

class WhisperKit;

// Recognises speech on this machine with the on-device Whisper package. Keeps one recogniser for
// the model named in "whisperkit_model" and replaces it when the setting names another. Without
// a package every use fails with modelNotFound. Lives on the main thread; its operations
// interleave where they wait.
class WhisperKitBackend : public STTBackend
{
public:
    WhisperKitBackend(SpeechSettings settings, std::shared_ptr<WhisperKitPackage> package);
    ~WhisperKitBackend() override;

    QCoro::Task<QString> transcribe(QString wavPath) override;
    QCoro::Task<> evict() override;
    // Loads the model of the setting; never reports events.
    QCoro::Task<> prewarm(ParakeetModelLoadCallback onProgress) override;

    // The model name the kept recogniser was loaded with; empty when none is kept.
    QString loadedModel() const { return m_loadedModel; }

private:
    QCoro::Task<std::shared_ptr<WhisperKit>> ensureKit();

    SpeechSettings m_settings;
    std::shared_ptr<WhisperKitPackage> m_package;
    std::shared_ptr<WhisperKit> m_kit;
    QString m_loadedModel;
    quint64 m_generation = 0;
};
