/*
 * Drives one model load through the speech pipeline and turns its outcome into a status, from
 * which the readiness label and detail are derived. prewarmIfNeeded() marks the load as running
 * and starts a detached coroutine. That coroutine holds the store by a weak pointer and the
 * pipeline by a shared one, so the store may be destroyed during the load. Status changes go
 * through setStatus(), which notifies both the property and the readiness listeners.
 */
#include "core/stt/WhisperKitModelStore.h"

#include "core/stt/STTPipeline.h"
#include "support/Localization.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

WhisperKitModelStore::WhisperKitModelStore(std::shared_ptr<STTPipeline> sttPipeline,
                                           SpeechSettings settings, QObject *parent)
    : ModelReadinessProviding(parent), m_sttPipeline(std::move(sttPipeline)), m_settings(settings)
{ }

WhisperKitModelStore::~WhisperKitModelStore() = default;

ModelReadiness WhisperKitModelStore::modelReadiness() const
{
    return ModelReadiness(m_status, label(m_status), detail(m_status));
}

void WhisperKitModelStore::prewarmIfNeeded()
{
    if (m_prewarmTask)
        return;
    if (fromRawValue<STTProvider>(m_settings.sttProvider()) != STTProvider::whisperKit)
        return;
    // Only ready ends the matter: after a failed load the next call tries again.
    if (m_status.kind() == ModelReadinessStatus::Kind::ready)
        return;
    setStatus(ModelReadinessStatus::loading());
    m_prewarmTask = true;
    runPrewarm(QPointer<WhisperKitModelStore>(this), m_sttPipeline);
}

QCoro::Task<> WhisperKitModelStore::runPrewarm(QPointer<WhisperKitModelStore> store,
                                               std::shared_ptr<STTPipeline> pipeline)
{
    // Runs as a task of its own, after the caller has returned, like any task it starts.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // The store can be deleted during either wait, so the weak pointer is tested after each before
    // it is used.
    if (!store)
        co_return;
    // Never throws: false when loading failed or the selection changed meanwhile.
    const bool loaded = co_await pipeline->prewarmWhisperKitIfNeeded();
    if (!store)
        co_return;
    // Cleared before the status changes, so a slot that answers the failure by calling
    // prewarmIfNeeded() is not turned away by the flag.
    store->m_prewarmTask = false;
    store->setStatus(
            loaded ? ModelReadinessStatus::ready()
                   : ModelReadinessStatus::failed(L(QStringLiteral("whisperkit.status.failed"))));
}

void WhisperKitModelStore::setStatus(const ModelReadinessStatus &status)
{
    // An unchanged status emits nothing, so listeners hear of real changes only.
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
    readinessMayHaveChanged();
}

QString WhisperKitModelStore::label(const ModelReadinessStatus &status)
{
    switch (status.kind()) {
    case ModelReadinessStatus::Kind::unknown:
    case ModelReadinessStatus::Kind::notDownloaded:
        return L(QStringLiteral("whisperkit.status.idle"));
    case ModelReadinessStatus::Kind::downloading:
    case ModelReadinessStatus::Kind::loading:
        return L(QStringLiteral("whisperkit.status.loading"));
    case ModelReadinessStatus::Kind::ready:
        return L(QStringLiteral("whisperkit.status.ready"));
    case ModelReadinessStatus::Kind::failed:
        break;
    }
    return L(QStringLiteral("whisperkit.status.failed"));
}

QString WhisperKitModelStore::detail(const ModelReadinessStatus &status)
{
    switch (status.kind()) {
    case ModelReadinessStatus::Kind::unknown:
    case ModelReadinessStatus::Kind::notDownloaded:
        return L(QStringLiteral("whisperkit.detail.idle"));
    case ModelReadinessStatus::Kind::downloading:
    case ModelReadinessStatus::Kind::loading:
        return L(QStringLiteral("whisperkit.detail.loading"));
    case ModelReadinessStatus::Kind::ready:
        return L(QStringLiteral("whisperkit.detail.ready"));
    case ModelReadinessStatus::Kind::failed:
        break;
    }
    // A failed status explains itself: the detail is the message it was created with, while
    // label() gives a fixed text.
    return status.message();
}
