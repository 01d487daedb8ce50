/*
 * Keeps three things in step: the model path in the settings, the model file selected for display,
 * and the state of at most one current download. Readiness is computed from the download state
 * first and the file on disk second. Each download runs as a detached coroutine that carries a
 * session id; its reports count while that id is still the current one, so a replaced or abandoned
 * download cannot alter newer state. A finished download writes its path to the settings, which
 * makes the model the one in use.
 */
#include "core/stt/WhisperCLIModelStore.h"

#include "core/net/ModelDownloadError.h"
#include "core/stt/WhisperCLIModelDownloadClient.h"
#include "support/Localization.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcWhisperModels, "Vexlo.whispercli")

namespace {

const QString modelPathKey = QStringLiteral("model_path");

} // namespace

WhisperCLIModelStore::DownloadState WhisperCLIModelStore::DownloadState::downloading(
        std::optional<double> progress, double receivedMB, const QString &filename)
{
    // A missing progress means the total size is unknown; the received megabytes are still shown
    // then.
    DownloadState state;
    state.m_kind = Kind::downloading;
    state.m_progress = progress;
    state.m_receivedMB = receivedMB;
    state.m_filename = filename;
    return state;
}

WhisperCLIModelStore::DownloadState WhisperCLIModelStore::DownloadState::failed(const QString &text)
{
    DownloadState state;
    state.m_kind = Kind::failed;
    state.m_failureText = text;
    return state;
}

QList<WhisperCLIModelStore::ModelOption> WhisperCLIModelStore::availableModels()
{
    return {
            {QStringLiteral("ggml-tiny.bin"), QStringLiteral("settings.model.whispercpp.tiny")},
            {QStringLiteral("ggml-base.bin"), QStringLiteral("settings.model.whispercpp.base")},
            {QStringLiteral("ggml-small.bin"), QStringLiteral("settings.model.whispercpp.small")},
            {QStringLiteral("ggml-medium.bin"), QStringLiteral("settings.model.whispercpp.medium")},
    };
}

QString WhisperCLIModelStore::defaultModelFile()
{
    return QStringLiteral("ggml-base.bin");
}

WhisperCLIModelStore::DownloadModel WhisperCLIModelStore::clientDownload(
        const WhisperCLIModelDownloadClient &client)
{
    // The client is captured by copy, so the returned function stays usable after the caller's
    // client is gone.
    return [client](QString filename, QString targetPath,
                    ModelDownloadClient::ProgressCallback onProgress,
                    CancellationToken cancellation) {
        return client.download(std::move(filename), std::move(targetPath), std::move(onProgress),
                               std::move(cancellation));
    };
}

WhisperCLIModelStore::WhisperCLIModelStore(SettingsStore &defaults,
                                           WhisperCLIModelResolver resolver,
                                           DownloadModel downloadModel, QObject *parent)
    : ModelReadinessProviding(parent), m_defaults(defaults), m_resolver(std::move(resolver)),
      m_downloadModel(std::move(downloadModel)), m_selectedModelFile(defaultModelFile())
{
    // Catches path changes written to the settings by other code, which do not pass through
    // writeModelPath().
    connect(&m_defaults, &SettingsStore::changed, this, [this](const QString &key) {
        if (key == modelPathKey)
            readinessMayHaveChanged();
    });
    readinessMayHaveChanged();
}

// A running download goes on; its reports find the store gone and are dropped.
WhisperCLIModelStore::~WhisperCLIModelStore() = default;

QString WhisperCLIModelStore::modelPath() const
{
    return m_defaults.string(modelPathKey);
}

void WhisperCLIModelStore::writeModelPath(const QString &path)
{
    m_defaults.setValue(modelPathKey, path);
    // Done even when the text is unchanged, because a download may just have created the file at a
    // path that was already stored.
    readinessMayHaveChanged();
}

QString WhisperCLIModelStore::currentModelFilename() const
{
    // The file name alone decides: a path ending in ggml-small.bin gives ggml-small.bin, while
    // custom.bin or an empty path gives ggml-base.bin.
    const QString name = QFileInfo(modelPath()).fileName();
    for (const ModelOption &option : availableModels()) {
        if (option.filename == name)
            return name;
    }
    return defaultModelFile();
}

void WhisperCLIModelStore::setSelectedModelFile(const QString &filename)
{
    if (m_selectedModelFile == filename)
        return;
    m_selectedModelFile = filename;
    Q_EMIT selectedModelFileChanged();
}

void WhisperCLIModelStore::setDownload(const DownloadState &state)
{
    if (m_download == state)
        return;
    m_download = state;
    Q_EMIT downloadChanged();
    readinessMayHaveChanged();
}

void WhisperCLIModelStore::abandonDownload()
{
    // Cancelling asks the coroutine to stop, and clearing the session makes anything it still
    // reports count for nothing. The visible download state is left as it is, so callers set the
    // new one themselves.
    if (m_downloadTask)
        m_downloadTask->cancel();
    m_downloadTask.reset();
    m_downloadSessionID.reset();
}

bool WhisperCLIModelStore::isCurrentSession(const QUuid &session) const
{
    // With no session open this is false, so late reports are also dropped after a download has
    // ended.
    return m_downloadSessionID && *m_downloadSessionID == session;
}

void WhisperCLIModelStore::prepare()
{
    const QString path = modelPath();
    // A stored path to an existing file is kept, even if it is not one of the offered models;
    // detection runs just for an empty or dangling path.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        const std::optional<QString> detected = m_resolver.autoDetectModel(defaultModelFile());
        // The empty text is written, not removed: the registered default would point nowhere.
        writeModelPath(detected.value_or(QString()));
    }
    // Follows the path repair, because the selection is derived from the stored path.
    setSelectedModelFile(currentModelFilename());
    readinessMayHaveChanged();
}

void WhisperCLIModelStore::selectModel(const QString &filename)
{
    setSelectedModelFile(filename);
    const QString path = m_resolver.resolveModelPath(filename);
    // Dropped before the new path is written, so the old download cannot later replace the user's
    // choice with its own file.
    abandonDownload();
    writeModelPath(path);
    setDownload(DownloadState::idle());
}

void WhisperCLIModelStore::setModelPath(const QString &path)
{
    abandonDownload();
    writeModelPath(path);
    setSelectedModelFile(currentModelFilename());
    // Also clears an earlier failure, which would otherwise keep hiding whether the new path has a
    // file.
    setDownload(DownloadState::idle());
}

void WhisperCLIModelStore::startDownload(const QString &filename)
{
    const QString target = QDir(m_resolver.appSupportModelsDirectory()).filePath(filename);
    const QUuid session = QUuid::createUuid();
    // Has to come before the new id is stored, since it clears the session; the other way round,
    // every report of the new download would be ignored.
    abandonDownload();
    m_downloadSessionID = session;
    // Set before the coroutine starts, because it runs at once up to its first suspension. A
    // failure reported in that stretch would otherwise be overwritten by the downloading state.
    setDownload(DownloadState::downloading(std::nullopt, 0, filename));
    CancellationToken cancellation;
    m_downloadTask = cancellation;
    Log::info(lcWhisperModels, QStringLiteral("Downloading %1").arg(filename));
    // Not awaited: the coroutine runs on by itself and holds the store only weakly.
    runDownload(QPointer<WhisperCLIModelStore>(this), m_downloadModel, filename, target, session,
                cancellation);
}

// The parameters are taken by value so that they live in the coroutine's frame. That keeps the
// download function, and the client captured in it, alive until the transfer ends, even if the
// store is destroyed meanwhile.
QCoro::Task<> WhisperCLIModelStore::runDownload(QPointer<WhisperCLIModelStore> store,
                                                DownloadModel downloadModel, QString filename,
                                                QString targetPath, QUuid session,
                                                CancellationToken cancellation)
{
    const auto onProgress = [store, session](const ModelDownloadProgress &progress) {
        if (store)
            store->showDownloadProgress(progress, session);
    };
    try {
        const QString path = co_await downloadModel(filename, targetPath, onProgress, cancellation);
        // The store may have been destroyed during the wait, so the pointer is tested again before
        // each use.
        if (!store)
            co_return;
        // A cancellation that comes too late to stop the transfer still wins: the file's path is
        // not put into the settings.
        if (cancellation.isCancelled())
            store->completeCancelledDownload(session);
        else
            store->completeDownload(path, session);
    } catch (const CancellationError &) {
        if (store)
            store->completeCancelledDownload(session);
    } catch (const Error &error) {
        if (store)
            store->failDownload(error, session);
    } catch (const std::exception &error) {
        // Wrapped because failDownload() takes an Error; exceptions from outside that hierarchy
        // then also end the downloading state.
        if (store)
            store->failDownload(TextError(QString::fromLocal8Bit(error.what())), session);
    }
}

void WhisperCLIModelStore::showDownloadProgress(const ModelDownloadProgress &progress,
                                                const QUuid &session)
{
    // Progress for a file other than the selected one is not shown, but the download itself goes
    // on and can still complete.
    if (!isCurrentSession(session) || m_selectedModelFile != progress.filename)
        return;
    setDownload(
            DownloadState::downloading(progress.progress, progress.receivedMB, progress.filename));
}

void WhisperCLIModelStore::completeDownload(const QString &path, const QUuid &session)
{
    if (!isCurrentSession(session))
        return;
    Log::info(lcWhisperModels, QStringLiteral("Downloaded %1").arg(path));
    m_downloadTask.reset();
    m_downloadSessionID.reset();
    // The path is written while the state is still downloading. Going idle first would let
    // readiness look at the old path and briefly report a missing model.
    writeModelPath(path);
    setDownload(DownloadState::idle());
}

void WhisperCLIModelStore::completeCancelledDownload(const QUuid &session)
{
    if (!isCurrentSession(session))
        return;
    m_downloadTask.reset();
    m_downloadSessionID.reset();
    // The stored path is untouched, so readiness goes back to whatever that path gives.
    setDownload(DownloadState::idle());
}

void WhisperCLIModelStore::failDownload(const Error &error, const QUuid &session)
{
    if (!isCurrentSession(session))
        return;
    QString text;
    // Three download errors get their own wording, for example "HTTP 404" as the detail for status
    // 404; everything else shows the error's user text.
    const auto *downloadError = dynamic_cast<const ModelDownloadError *>(&error);
    using Case = ModelDownloadError::Case;
    if (downloadError && downloadError->errorCase() == Case::httpStatus)
        text = L(QStringLiteral("settings.download.error.failed"),
                 QStringLiteral("HTTP %1").arg(downloadError->status()));
    else if (downloadError && downloadError->errorCase() == Case::invalidURL)
        text = L(QStringLiteral("settings.download.error.invalidURL"));
    else if (downloadError && downloadError->errorCase() == Case::fileCreate)
        text = L(QStringLiteral("settings.download.error.fileCreate"));
    else
        text = L(QStringLiteral("settings.download.error.failed"), error.userText());
    // The log gets the developer text, while the state set below carries the localised one.
    Log::warning(lcWhisperModels, QStringLiteral("Download failed: %1").arg(error.developerText()));
    m_downloadTask.reset();
    m_downloadSessionID.reset();
    setDownload(DownloadState::failed(text));
}

ModelReadiness WhisperCLIModelStore::modelReadiness() const
{
    // A running or failed download hides the file check, even if a usable model is present. A
    // failure stays until the next download, model choice or path change. With 60.3 MB received
    // and a progress of 0.425 the detail reads "60.3 MB · 42.5%"; without a known progress it is
    // "60.3 MB".
    switch (m_download.kind()) {
    case DownloadState::Kind::downloading: {
        // Figures without locale: a full stop as the decimal separator.
        const QString detail = m_download.progress()
                ? QString::asprintf("%.1f MB \u00b7 %.1f%%", m_download.receivedMB(),
                                    *m_download.progress() * 100.0)
                : QString::asprintf("%.1f MB", m_download.receivedMB());
        return ModelReadiness(ModelReadinessStatus::downloading(m_download.progress(), detail),
                              L(QStringLiteral("whispercli.status.downloading")), detail);
    }
    case DownloadState::Kind::failed:
        return ModelReadiness(ModelReadinessStatus::failed(m_download.failureText()),
                              L(QStringLiteral("whispercli.status.failed")),
                              m_download.failureText());
    case DownloadState::Kind::idle:
        break;
    }
    const QString path = modelPath();
    // Existence is checked on each call, so a file deleted outside the program shows up at the
    // next query.
    if (!path.isEmpty() && QFileInfo::exists(path))
        return ModelReadiness(ModelReadinessStatus::ready(),
                              L(QStringLiteral("settings.model.found")), QString());
    return ModelReadiness(ModelReadinessStatus::notDownloaded(),
                          L(QStringLiteral("settings.model.notFound")), QString());
}

QVariantList WhisperCLIModelStore::availableModelsForQml() const
{
    // QML gets plain maps, and the description stays a localisation key for the interface to
    // translate.
    QVariantList models;
    for (const ModelOption &option : availableModels())
        models.append(QVariantMap{{QStringLiteral("filename"), option.filename},
                                  {QStringLiteral("descriptionKey"), option.descriptionKey}});
    return models;
}
