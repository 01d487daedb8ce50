/*
 * Holds the Parakeet model's readiness as one status and derives the shown label and detail from
 * it. A cache check sets the status from the files on disk, while a prewarm drives it through
 * progress to an outcome. The prewarm runs as a detached coroutine that reaches the store only
 * through a QPointer, and its progress events are posted to the main thread with the prewarm's
 * number, so stale ones can be told apart. Status changes go through setStatus, which notifies
 * observers.
 */
#include "core/stt/ParakeetModelStore.h"

#include "core/stt/STTPipeline.h"
#include "support/Error.h"
#include "support/Localization.h"
#include "support/MainThread.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

ParakeetModelStore::ParakeetModelStore(std::shared_ptr<STTPipeline> sttPipeline,
                                       SpeechSettings settings, ModelCheck isModelCached,
                                       QObject *parent)
    : ModelReadinessProviding(parent), m_sttPipeline(std::move(sttPipeline)), m_settings(settings),
      m_isModelCached(std::move(isModelCached))
{
    refreshFromCache();
}

ParakeetModelStore::~ParakeetModelStore() = default;

ModelReadiness ParakeetModelStore::readiness() const
{
    return readinessFor(m_status);
}

ModelReadiness ParakeetModelStore::readinessFor(const ModelReadinessStatus &status)
{
    return ModelReadiness(status, label(status), detail(status));
}

void ParakeetModelStore::refreshFromCache()
{
    // During a prewarm the files may be only partly there, so the cache check would replace the
    // progress with notDownloaded.
    if (m_prewarmTask)
        return;
    setStatus(m_isModelCached() ? ModelReadinessStatus::ready()
                                : ModelReadinessStatus::notDownloaded());
}

void ParakeetModelStore::prewarmIfNeeded()
{
    if (m_prewarmTask)
        return;
    if (m_settings.selectedSTTProvider() != STTProvider::parakeet) {
        refreshFromCache();
        return;
    }
    // A failed status passes this check, so calling again after a failure starts a new attempt.
    if (m_status.kind() == ModelReadinessStatus::Kind::ready)
        return;
    setStatus(m_isModelCached() ? ModelReadinessStatus::loading()
                                : ModelReadinessStatus::downloading(
                                        0.0, L(QStringLiteral("parakeet.download.starting"))));
    // The counter only goes up, so a number is not handed out twice. Storing it before the
    // coroutine starts makes a second call return at the check above.
    const quint64 prewarm = ++m_prewarms;
    m_prewarmTask = prewarm;
    runPrewarm(QPointer<ParakeetModelStore>(this), m_sttPipeline, prewarm);
}

// Static and given its own copies, because the store may be destroyed at any suspension: the
// QPointer is checked after each co_await, and the shared pointer keeps the pipeline alive until
// the task ends.
QCoro::Task<> ParakeetModelStore::runPrewarm(QPointer<ParakeetModelStore> store,
                                             std::shared_ptr<STTPipeline> pipeline, quint64 prewarm)
{
    // Runs as a task of its own, after the caller has returned, like any task it starts.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!store)
        co_return;
    // Called on the recogniser's threads: every event becomes a task of the main thread.
    ParakeetModelLoadCallback onProgress = [store, prewarm](const ParakeetModelLoadEvent &event) {
        // The event is copied, as the reference is only good during the callback. The store
        // pointer is tested inside the posted task, on the thread that owns the store.
        MainThread::post([store, prewarm, event] {
            if (store)
                store->apply(event, prewarm);
        });
    };
    // Stays empty when the pipeline returns false, which means Parakeet was no longer the selected
    // recogniser when it looked.
    std::optional<ModelReadinessStatus> outcome;
    try {
        const bool prewarmed = co_await pipeline->prewarmParakeetIfNeeded(std::move(onProgress));
        if (prewarmed)
            outcome = ModelReadinessStatus::ready();
    } catch (const Error &error) {
        outcome = ModelReadinessStatus::failed(error.userText());
    } catch (const std::exception &error) {
        outcome = ModelReadinessStatus::failed(QString::fromLocal8Bit(error.what()));
    }
    if (!store)
        co_return;
    if (outcome) {
        store->finishPrewarm(*outcome);
    } else {
        // The selection changed meanwhile: only the cache check says anything.
        store->finishPrewarm(store->m_isModelCached() ? ModelReadinessStatus::ready()
                                                      : ModelReadinessStatus::notDownloaded());
    }
}

void ParakeetModelStore::finishPrewarm(ModelReadinessStatus status)
{
    // Cleared before the status goes out, so a slot on statusChanged already sees isPrewarming()
    // as false. Events still queued then no longer match.
    m_prewarmTask.reset();
    setStatus(status);
}

// For example, if prewarm 1 failed and prewarm 2 is running, a queued event tagged 1 differs from
// the stored 2 and is dropped. With none running, the empty optional is unequal to any number.
void ParakeetModelStore::apply(const ParakeetModelLoadEvent &event, quint64 prewarm)
{
    // A late event of an ended (or earlier) prewarm would set a finished store back to
    // downloading.
    if (m_prewarmTask != prewarm)
        return;
    QString message;
    switch (event.stage) {
    case ParakeetModelLoadEvent::Stage::Listing:
        message = L(QStringLiteral("parakeet.download.listing"));
        break;
    case ParakeetModelLoadEvent::Stage::Downloading:
        message = event.total < 1
                ? L(QStringLiteral("parakeet.download.starting"))
                : L(QStringLiteral("parakeet.download.files"), event.completed, event.total);
        break;
    case ParakeetModelLoadEvent::Stage::Compiling:
        message = L(QStringLiteral("parakeet.download.compiling"), event.model);
        break;
    }
    // Listing and compiling are also shown as the downloading kind; only the message tells the
    // stages apart.
    setStatus(ModelReadinessStatus::downloading(event.fraction, message));
}

void ParakeetModelStore::setStatus(const ModelReadinessStatus &status)
{
    // Progress events that change neither text nor fraction stop here and cause no signal.
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
    readinessMayHaveChanged();
}

QString ParakeetModelStore::label(const ModelReadinessStatus &status)
{
    switch (status.kind()) {
    case ModelReadinessStatus::Kind::downloading:
        // A downloading status carries its progress line as the label, whereas a failed one keeps
        // its error text for detail().
        return status.message();
    case ModelReadinessStatus::Kind::failed:
        return L(QStringLiteral("parakeet.status.failed"));
    case ModelReadinessStatus::Kind::unknown:
        return L(QStringLiteral("parakeet.status.checking"));
    case ModelReadinessStatus::Kind::notDownloaded:
        return L(QStringLiteral("parakeet.status.notloaded"));
    case ModelReadinessStatus::Kind::loading:
        return L(QStringLiteral("parakeet.status.loading"));
    case ModelReadinessStatus::Kind::ready:
        break;
    }
    return L(QStringLiteral("parakeet.status.ready"));
}

QString ParakeetModelStore::detail(const ModelReadinessStatus &status)
{
    switch (status.kind()) {
    case ModelReadinessStatus::Kind::downloading:
        return L(QStringLiteral("parakeet.detail.downloading"));
    case ModelReadinessStatus::Kind::failed:
        return status.message();
    case ModelReadinessStatus::Kind::unknown:
        return L(QStringLiteral("parakeet.detail.checking"));
    case ModelReadinessStatus::Kind::notDownloaded:
        return L(QStringLiteral("parakeet.detail.notloaded"));
    case ModelReadinessStatus::Kind::loading:
        return L(QStringLiteral("parakeet.detail.loading"));
    case ModelReadinessStatus::Kind::ready:
        break;
    }
    return L(QStringLiteral("parakeet.detail.ready"));
}
