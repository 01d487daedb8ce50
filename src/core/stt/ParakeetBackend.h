#pragma once

#include "core/stt/ParakeetLanguage.h"
#include "core/stt/ParakeetPackage.h"
#include "core/stt/STTBackend.h"
#include "models/SpeechSettings.h"

#include <memory>
#include <optional>

class ParakeetManager;

// Recognises speech on this machine with the Parakeet package. Loads the model once, shares one
// load among all callers that arrive while it runs, and keeps the loaded recogniser until it is
// evicted. Without a package every use fails with modelNotFound. Lives on the main thread; its
// operations interleave where they wait.
class ParakeetBackend : public STTBackend
{
public:
    static constexpr int decoderLayers = 2;

    ParakeetBackend(SpeechSettings settings, std::shared_ptr<ParakeetPackage> package);
    ~ParakeetBackend() override;

    QCoro::Task<QString> transcribe(QString wavPath) override;
    QCoro::Task<> evict() override;
    // Passes every report of the package on as one event; a caller that joins a load already
    // running gets none.
    QCoro::Task<> prewarm(ParakeetModelLoadCallback onProgress) override;

    bool hasLoadedModel() const { return m_manager != nullptr; }
    bool isLoading() const { return m_loadTask != nullptr; }

    // The event a package report stands for.
    static ParakeetModelLoadEvent eventFor(const ParakeetProgress &progress);

private:
    struct Load;

    QCoro::Task<std::shared_ptr<ParakeetManager>> ensureManager(ParakeetProgressHandler onProgress);
    // Downloads, loads and hands the recogniser to the load's waiters; runs on its own.
    static QCoro::Task<> runLoad(std::shared_ptr<ParakeetPackage> package,
                                 ParakeetProgressHandler onProgress, std::shared_ptr<Load> load);
    std::optional<ParakeetLanguage> languageHint() const;

    SpeechSettings m_settings;
    std::shared_ptr<ParakeetPackage> m_package;
    std::shared_ptr<ParakeetManager> m_manager;
    std::shared_ptr<Load> m_loadTask;
    quint64 m_generation = 0;
};
