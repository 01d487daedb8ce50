/*
 * Assembles one pipeline and its readiness stores, then lets the chosen provider decide which
 * store a query or a preparation reaches. A change in a store or of "stt_provider" ends in
 * selectedReadinessChanged, which carries no value, so listeners read selectedReadiness() again.
 * Preparation is handed to the stores, whose readiness then shows how it goes; the cloud key check
 * is the one step waited for.
 */
#include "core/stt/SpeechRuntime.h"

#include "support/SettingsStore.h"

#include <QFileInfo>

SpeechRuntime::SpeechRuntime(SpeechSettings settings,
                             std::unique_ptr<WhisperCLIModelStore> whisperCLIModelStore,
                             SpeechEngines engines, Parts parts, QObject *parent)
    : QObject(parent), m_settings(settings), m_pipeline(std::move(parts.pipeline)),
      m_parakeetModelStore(std::move(parts.parakeetModelStore)),
      m_whisperKitModelStore(std::move(parts.whisperKitModelStore)),
      m_whisperCLIModelStore(std::move(whisperCLIModelStore)),
      m_groqSTTReadinessStore(std::move(parts.groqSTTReadinessStore))
{
    Q_ASSERT(m_whisperCLIModelStore);
    // Copied before the pipeline takes the engines by move; reading engines.parakeet afterwards
    // would give a null pointer, and the Parakeet store would then see its model as missing.
    const std::shared_ptr<ParakeetPackage> parakeetEngine = engines.parakeet;
    if (!m_pipeline)
        m_pipeline = std::make_shared<STTPipeline>(settings, std::move(engines));
    if (!m_parakeetModelStore) {
        m_parakeetModelStore =
                std::make_unique<ParakeetModelStore>(m_pipeline, settings, [parakeetEngine] {
                    return parakeetEngine && parakeetEngine->modelsExist();
                });
    }
    if (!m_whisperKitModelStore)
        m_whisperKitModelStore = std::make_unique<WhisperKitModelStore>(m_pipeline, settings);
    if (!m_groqSTTReadinessStore)
        m_groqSTTReadinessStore = std::make_unique<GroqSTTReadinessStore>();

    for (ModelReadinessProviding *store : std::initializer_list<ModelReadinessProviding *>{
                 m_parakeetModelStore.get(), m_whisperKitModelStore.get(),
                 m_whisperCLIModelStore.get(), m_groqSTTReadinessStore.get()}) {
        // Signals from stores that are not selected are passed on too, so a notification does not
        // prove that the selected readiness differs.
        connect(store, &ModelReadinessProviding::modelReadinessChanged, this,
                &SpeechRuntime::selectedReadinessChanged);
    }
    // Switching the provider changes which store answers, although no store itself has changed.
    connect(&settings.store(), &SettingsStore::changed, this, [this](const QString &key) {
        if (key == QLatin1String("stt_provider"))
            Q_EMIT selectedReadinessChanged();
    });

    m_whisperCLIModelStore->prepare();
}

SpeechRuntime::~SpeechRuntime() = default;

ModelReadiness SpeechRuntime::selectedReadiness() const
{
    switch (m_settings.selectedSTTProvider()) {
    case STTProvider::whisperCLI:
        return m_whisperCLIModelStore->modelReadiness();
    case STTProvider::whisperKit:
        return m_whisperKitModelStore->modelReadiness();
    case STTProvider::groqWhisper:
        return m_groqSTTReadinessStore->modelReadiness();
    case STTProvider::parakeet:
        break;
    }
    return m_parakeetModelStore->readiness();
}

std::optional<QString> SpeechRuntime::selectedBlocker() const
{
    if (m_settings.selectedSTTProvider() != STTProvider::groqWhisper)
        return std::nullopt;
    return m_groqSTTReadinessStore->lockedKeyring();
}

QCoro::Task<> SpeechRuntime::prepare(STTProvider provider)
{
    switch (provider) {
    case STTProvider::whisperCLI:
        prepareWhisperCLIFallbackModel();
        co_return;
    case STTProvider::whisperKit:
        m_whisperKitModelStore->prewarmIfNeeded();
        co_return;
    case STTProvider::groqWhisper:
        // Waited for, so Parakeet's prewarm starts after the key check has ended.
        co_await m_groqSTTReadinessStore->refresh();
        // Parakeet is the cloud recogniser's fallback; with the cloud selected this only
        // refreshes its status.
        m_parakeetModelStore->prewarmIfNeeded();
        co_return;
    case STTProvider::parakeet:
        break;
    }
    m_parakeetModelStore->prewarmIfNeeded();
}

void SpeechRuntime::prepareWhisperCLIFallbackModel()
{
    WhisperCLIModelStore &store = *m_whisperCLIModelStore;
    store.prepare();
    const QString modelPath = m_settings.store().value(QStringLiteral("model_path")).toString();
    if (!modelPath.isEmpty() && QFileInfo(modelPath).isFile())
        return;
    // startDownload() abandons a running download and begins again, so a repeated call has to stop
    // here.
    if (store.isDownloading())
        return;
    // If prepare() found no model, the path is now empty and the selection is ggml-base.bin, so
    // that file is fetched.
    store.startDownload(store.selectedModelFile());
}
