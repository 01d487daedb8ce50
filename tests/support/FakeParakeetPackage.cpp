/*
 * Imitates the speech package with coroutines that replay what the test scripted. The package and
 * the managers it creates share one State, so calls made through a manager show up in the
 * package's counts and the state outlives whichever goes first. A download can be suspended on a
 * wait list, while model loading and transcription run through without waiting.
 */
#include "FakeParakeetPackage.h"

#include "support/Error.h"

namespace {

class FakeModels : public ParakeetPackage::Models
{ };

class FakeManager : public ParakeetManager
{
public:
    explicit FakeManager(std::shared_ptr<FakeParakeetPackage::State> state)
        : m_state(std::move(state))
    { }

    QCoro::Task<> loadModels(std::shared_ptr<ParakeetPackage::Models> models) override
    {
        ++m_state->counts.managerLoads;
        m_models = std::move(models);
        co_return;
    }
    std::unique_ptr<DecoderState> makeDecoderState(int) override
    {
        return std::make_unique<DecoderState>();
    }
    QCoro::Task<QString> transcribe(QString, DecoderState &,
                                    std::optional<ParakeetLanguage> language) override
    {
        // A transcription before loadModels() fails here and leaves both the count and the
        // recorded languages untouched.
        if (!m_models)
            throw TextError(QStringLiteral("no models"));
        ++m_state->counts.transcriptions;
        m_state->languages << language;
        co_return QString(m_state->transcript);
    }

private:
    std::shared_ptr<FakeParakeetPackage::State> m_state;
    std::shared_ptr<ParakeetPackage::Models> m_models;
};

} // namespace

void FakeParakeetPackage::releaseDownloads()
{
    // Cleared before the waiters resume, so a download started by a resumed coroutine does not
    // wait again.
    m_state->holding = false;
    m_state->held.resumeAll();
}

void FakeParakeetPackage::setReports(const QList<ParakeetProgress> &download,
                                     const QList<ParakeetProgress> &load)
{
    m_state->downloadReports = download;
    m_state->loadReports = load;
}

QCoro::Task<QString> FakeParakeetPackage::downloadModels(ParakeetProgressHandler onProgress)
{
    // The coroutine may be suspended below while the package is destroyed; this copy keeps the
    // state alive and spares it any use of the package afterwards.
    const std::shared_ptr<State> state = m_state;
    ++state->counts.downloads;
    state->lastHandler = onProgress;
    for (const ParakeetProgress &report : state->downloadReports) {
        if (onProgress)
            onProgress(report);
    }
    if (state->holding)
        co_await state->held.wait();
    // Checked after the wait, so a failure set while the download is held still takes effect. It
    // leaves the presence flag as it was; the count and reports have already gone out.
    if (!state->downloadFailure.isEmpty())
        throw TextError(state->downloadFailure);
    state->present = true;
    co_return QStringLiteral("/fake/parakeet");
}

QCoro::Task<std::shared_ptr<ParakeetPackage::Models>> FakeParakeetPackage::loadModels(
        QString, ParakeetProgressHandler onProgress)
{
    // Loading does not ask whether models are present, and the folder is ignored.
    ++m_state->counts.modelLoads;
    for (const ParakeetProgress &report : m_state->loadReports) {
        if (onProgress)
            onProgress(report);
    }
    co_return std::make_shared<FakeModels>();
}

std::shared_ptr<ParakeetManager> FakeParakeetPackage::createManager()
{
    // Each manager holds its own models, so a new one has to load before it can transcribe.
    ++m_state->counts.managers;
    return std::make_shared<FakeManager>(m_state);
}
