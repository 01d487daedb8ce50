/*
 * Loads a local speech model on demand and transcribes with it. transcribe() and prewarm() both go
 * through ensureManager(), which returns the kept recogniser, joins a running load or starts one
 * with runLoad(). The Load object carries the result or the failure to everyone waiting, while
 * m_generation tells the starter whether an eviction came in between. Waiting callers therefore
 * get their recogniser even when the backend no longer keeps it.
 */
#include "core/stt/ParakeetBackend.h"

#include "core/stt/ParakeetManager.h"
#include "models/STTError.h"
#include "support/CoroutineWaitList.h"

#include <exception>

// One load of the model, shared by everyone waiting for it. It belongs to no backend: an eviction
// drops the backend's hold on it, and the load still ends for those who wait.
struct ParakeetBackend::Load
{
    bool finished = false;
    std::shared_ptr<ParakeetManager> manager;
    std::exception_ptr failure;
    CoroutineWaitList waiters;

    // Callers that come after the end skip the wait and get the stored result at once. A failure
    // is rethrown to each caller separately.
    QCoro::Task<std::shared_ptr<ParakeetManager>> outcome()
    {
        if (!finished)
            co_await waiters.wait();
        if (failure)
            std::rethrow_exception(failure);
        co_return std::shared_ptr<ParakeetManager>(manager);
    }
};

// Takes shared ownership of the package and the load and touches no backend member, so it can run
// on after an eviction or the end of the backend. Every exception is caught and stored; one that
// escaped would leave the waiters suspended.
QCoro::Task<> ParakeetBackend::runLoad(std::shared_ptr<ParakeetPackage> package,
                                       ParakeetProgressHandler onProgress,
                                       std::shared_ptr<Load> load)
{
    try {
        const QString folder = co_await package->downloadModels(onProgress);
        std::shared_ptr<ParakeetPackage::Models> models =
                co_await package->loadModels(folder, onProgress);
        std::shared_ptr<ParakeetManager> manager = package->createManager();
        co_await manager->loadModels(std::move(models));
        // Stored only after the models are in, so waiters do not receive a recogniser that is
        // still empty.
        load->manager = std::move(manager);
    } catch (...) {
        load->failure = std::current_exception();
    }
    // Must be set before the waiters resume: a caller that asks for the outcome from then on would
    // otherwise wait for a wake-up that has already happened.
    load->finished = true;
    load->waiters.resumeAll();
}

ParakeetBackend::ParakeetBackend(SpeechSettings settings, std::shared_ptr<ParakeetPackage> package)
    : m_settings(settings), m_package(std::move(package))
{ }

ParakeetBackend::~ParakeetBackend() = default;

QCoro::Task<std::shared_ptr<ParakeetManager>> ParakeetBackend::ensureManager(
        ParakeetProgressHandler onProgress)
{
    if (m_manager)
        co_return std::shared_ptr<ParakeetManager>(m_manager); // a copy: see CONTRIBUTING
    if (!m_package)
        throw STTError::modelNotFound(QStringLiteral("Parakeet"));
    if (m_loadTask) {
        // Join the running load: no reports of our own, and nothing to store.
        const std::shared_ptr<Load> running = m_loadTask;
        co_return co_await running->outcome();
    }

    const quint64 generation = m_generation;
    const auto load = std::make_shared<Load>();
    // Registered before runLoad() starts, so a caller arriving at its first suspension joins this
    // load instead of starting a second.
    m_loadTask = load;
    runLoad(m_package, std::move(onProgress), load);

    std::exception_ptr failure;
    std::shared_ptr<ParakeetManager> manager;
    try {
        manager = co_await load->outcome();
    } catch (...) {
        failure = std::current_exception();
    }
    // An eviction since the start leaves the backend unloaded: the recogniser only serves the
    // callers of this load.
    if (generation == m_generation) {
        m_loadTask.reset();
        if (!failure)
            m_manager = manager;
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return manager;
}

// Only "de" and "en" give a hint; with another setting, or an empty one, the recogniser runs
// without one.
std::optional<ParakeetLanguage> ParakeetBackend::languageHint() const
{
    const QString language = m_settings.language();
    if (language == QLatin1String("de"))
        return ParakeetLanguage::german;
    if (language == QLatin1String("en"))
        return ParakeetLanguage::english;
    return std::nullopt;
}

QCoro::Task<QString> ParakeetBackend::transcribe(QString wavPath)
{
    // This local share keeps the recogniser alive until the transcription ends, even if evict()
    // drops the backend's own meanwhile.
    const std::shared_ptr<ParakeetManager> manager = co_await ensureManager({});
    const std::unique_ptr<ParakeetManager::DecoderState> state =
            manager->makeDecoderState(decoderLayers);
    const QString text = co_await manager->transcribe(wavPath, *state, languageHint());
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw STTError::transcriptionEmpty();
    co_return trimmed;
}

QCoro::Task<> ParakeetBackend::evict()
{
    // The new number tells a load still under way not to store its recogniser here when it ends.
    ++m_generation;
    m_loadTask.reset(); // the running load goes on for those who wait for it
    m_manager.reset();
    co_return;
}

QCoro::Task<> ParakeetBackend::prewarm(ParakeetModelLoadCallback onProgress)
{
    ParakeetProgressHandler handler;
    // Without a callback the handler stays empty, as in transcribe().
    if (onProgress) {
        handler = [onProgress = std::move(onProgress)](const ParakeetProgress &progress) {
            onProgress(eventFor(progress));
        };
    }
    co_await ensureManager(std::move(handler));
}

ParakeetModelLoadEvent ParakeetBackend::eventFor(const ParakeetProgress &progress)
{
    switch (progress.phase) {
    case ParakeetProgress::Phase::downloading:
        return ParakeetModelLoadEvent::downloading(progress.completedFiles, progress.totalFiles,
                                                   progress.fractionCompleted);
    case ParakeetProgress::Phase::compiling:
        return ParakeetModelLoadEvent::compiling(progress.modelName, progress.fractionCompleted);
    // Listing leaves the switch and shares the final return, which also serves a value outside the
    // enumeration.
    case ParakeetProgress::Phase::listing:
        break;
    }
    return ParakeetModelLoadEvent::listing(progress.fractionCompleted);
}
