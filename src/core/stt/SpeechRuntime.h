#pragma once

#include "core/stt/GroqSTTReadinessStore.h"
#include "core/stt/ParakeetModelStore.h"
#include "core/stt/STTPipeline.h"
#include "core/stt/SpeechEngines.h"
#include "core/stt/WhisperCLIModelStore.h"
#include "core/stt/WhisperKitModelStore.h"
#include "models/ModelReadiness.h"
#include "models/STTProvider.h"
#include "models/SpeechSettings.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

// The one way into speech recognition: owns the recognition pipeline and the four readiness
// stores for the life of the process, tells which store answers for the recogniser chosen in
// "stt_provider", and prepares a recogniser on request without waiting for its downloads or
// loads. Main thread only.
class SpeechRuntime : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ParakeetModelStore *parakeetModelStore READ parakeetModelStore CONSTANT)
    Q_PROPERTY(WhisperKitModelStore *whisperKitModelStore READ whisperKitModelStore CONSTANT)
    Q_PROPERTY(WhisperCLIModelStore *whisperCLIModelStore READ whisperCLIModelStore CONSTANT)
    Q_PROPERTY(GroqSTTReadinessStore *groqSTTReadinessStore READ groqSTTReadinessStore CONSTANT)
    Q_PROPERTY(
            ModelReadiness selectedReadiness READ selectedReadiness NOTIFY selectedReadinessChanged)

public:
    // What a caller may give instead of the standard parts. Given stores must work on the given
    // pipeline.
    struct Parts
    {
        std::shared_ptr<STTPipeline> pipeline;
        std::unique_ptr<ParakeetModelStore> parakeetModelStore;
        std::unique_ptr<WhisperKitModelStore> whisperKitModelStore;
        std::unique_ptr<GroqSTTReadinessStore> groqSTTReadinessStore;
    };

    // Builds what `parts` leaves out: one pipeline with the standard recognisers on `engines`,
    // shared by the Parakeet and on-device Whisper stores (the Parakeet store checks for its
    // model through the engine), and the cloud key check. Then repairs "model_path" through the
    // whisper.cpp store.
    SpeechRuntime(SpeechSettings settings,
                  std::unique_ptr<WhisperCLIModelStore> whisperCLIModelStore, SpeechEngines engines,
                  Parts parts = Parts(), QObject *parent = nullptr);
    ~SpeechRuntime() override;

    ParakeetModelStore *parakeetModelStore() const { return m_parakeetModelStore.get(); }
    WhisperKitModelStore *whisperKitModelStore() const { return m_whisperKitModelStore.get(); }
    WhisperCLIModelStore *whisperCLIModelStore() const { return m_whisperCLIModelStore.get(); }
    GroqSTTReadinessStore *groqSTTReadinessStore() const { return m_groqSTTReadinessStore.get(); }
    SpeechSettings settings() const { return m_settings; }
    const std::shared_ptr<STTPipeline> &pipeline() const { return m_pipeline; }

    // The readiness of the recogniser "stt_provider" chooses (Parakeet for a missing or unknown
    // value).
    ModelReadiness selectedReadiness() const;
    // What keeps the selected recogniser from working that needs the user, not time: the cloud
    // key in a locked keyring. None otherwise.
    std::optional<QString> selectedBlocker() const;

    // Starts whatever makes the recogniser usable and returns without waiting for downloads or
    // loads; failures show as the stores' readiness.
    QCoro::Task<> prepare(STTProvider provider);
    // Makes sure a whisper.cpp model file is chosen and present, starting its download when it is
    // missing and none runs.
    void prepareWhisperCLIFallbackModel();

Q_SIGNALS:
    void selectedReadinessChanged();

private:
    SpeechSettings m_settings;
    std::shared_ptr<STTPipeline> m_pipeline;
    std::unique_ptr<ParakeetModelStore> m_parakeetModelStore;
    std::unique_ptr<WhisperKitModelStore> m_whisperKitModelStore;
    std::unique_ptr<WhisperCLIModelStore> m_whisperCLIModelStore;
    std::unique_ptr<GroqSTTReadinessStore> m_groqSTTReadinessStore;
};
