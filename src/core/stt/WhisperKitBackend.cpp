/*
 * Transcribing and prewarming both go through ensureKit(), which returns the kept recogniser or
 * has the package make one. evict() drops the kept one and raises a generation count, so a load
 * still in flight serves its caller but is not kept.
 */
#include "core/stt/WhisperKitBackend.h"

#include "core/stt/WhisperKit.h"
#include "models/STTError.h"

WhisperKitBackend::WhisperKitBackend(SpeechSettings settings,
                                     std::shared_ptr<WhisperKitPackage> package)
    : m_settings(settings), m_package(std::move(package))
{ }

WhisperKitBackend::~WhisperKitBackend() = default;

QCoro::Task<std::shared_ptr<WhisperKit>> WhisperKitBackend::ensureKit()
{
    const QString model = m_settings.whisperKitModel();
    if (m_kit && m_loadedModel == model)
        co_return std::shared_ptr<WhisperKit>(m_kit); // a copy: see CONTRIBUTING
    if (!m_package)
        throw STTError::modelNotFound(model);
    // No shared load: a call that arrives meanwhile loads on its own, and the last one to finish
    // without an eviction in between is kept.
    const quint64 generation = m_generation;
    std::shared_ptr<WhisperKit> kit = co_await m_package->createKit(model);
    // An eviction during the wait has raised m_generation. Storing the kit then would bring back
    // the model evict() had just released.
    if (generation == m_generation) {
        m_kit = kit;
        m_loadedModel = model;
    }
    co_return kit;
}

QCoro::Task<QString> WhisperKitBackend::transcribe(QString wavPath)
{
    // The local shared pointer keeps the recogniser alive when evict() resets m_kit while this
    // call waits.
    const std::shared_ptr<WhisperKit> kit = co_await ensureKit();
    const QStringList results = co_await kit->transcribe(wavPath);
    const QString text = results.join(QLatin1Char(' ')).trimmed();
    if (text.isEmpty())
        throw STTError::transcriptionEmpty();
    co_return text;
}

QCoro::Task<> WhisperKitBackend::evict()
{
    ++m_generation;
    m_kit.reset();
    m_loadedModel.clear();
    co_return;
}

QCoro::Task<> WhisperKitBackend::prewarm(ParakeetModelLoadCallback)
{
    co_await ensureKit();
}
