/*
 * Locates, fetches and loads the voice-activity model and gives it to a manager. createManager
 * routes the library's log first, so that messages from loading already pass through it, then
 * downloads the file if it is missing, and loads it on a pool thread. The local path and the
 * download address both end in modelFileName, so a new model version needs a change in that one
 * place.
 */
#include "platform/engines/WhisperSileroVadPackage.h"

#include "core/net/ModelDownloadClient.h"
#include "platform/engines/WhisperLogging.h"
#include "platform/engines/WhisperSileroVadManager.h"
#include "support/AppSupport.h"
#include "support/Error.h"

#include <whisper.h>

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent>

QString WhisperSileroVadPackage::modelFileName()
{
    return QStringLiteral("ggml-silero-v6.2.0.bin");
}

QUrl WhisperSileroVadPackage::defaultBaseUrl()
{
    return QUrl(QStringLiteral("https://huggingface.co/ggml-org/whisper-vad/resolve/main/"));
}

QString WhisperSileroVadPackage::defaultModelsFolder()
{
    return AppSupport::fileURL(QStringLiteral("models"));
}

QUrl WhisperSileroVadPackage::modelUrl(const QUrl &baseUrl)
{
    QUrl url = baseUrl;
    // The base may end in a slash or not: the paths "/models" and "/models/" both give
    // "/models/ggml-silero-v6.2.0.bin". Only the path is replaced, so the host and port of the
    // base stay.
    url.setPath(url.path()
                + (url.path().endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
                + modelFileName());
    return url;
}

WhisperSileroVadPackage::WhisperSileroVadPackage(QString modelsFolder, QUrl baseUrl)
    : m_modelsFolder(std::move(modelsFolder)), m_baseUrl(std::move(baseUrl))
{ }

QString WhisperSileroVadPackage::modelPath() const
{
    return m_modelsFolder + QLatin1Char('/') + modelFileName();
}

QCoro::Task<std::unique_ptr<SileroVadManager>> WhisperSileroVadPackage::createManager()
{
    WhisperLogging::install();
    const QString path = modelPath();
    if (!QFile::exists(path))
        co_await ModelDownloadClient::download(modelUrl(m_baseUrl), path);
    // Named, not a temporary of the co_await: g++ 12 destroys captures of such temporaries twice.
    QFuture<whisper_vad_context *> loading = QtConcurrent::run([path] {
        whisper_vad_context_params parameters = whisper_vad_default_context_params();
        parameters.n_threads = 1; // a small model; leave the cores to recognition
        parameters.use_gpu = false;
        return whisper_vad_init_from_file_with_params(QFile::encodeName(path).constData(),
                                                      parameters);
    });
    whisper_vad_context *context = co_await loading;
    // A null context means the load failed and there is nothing to free. Otherwise the manager
    // made below becomes the owner and frees it.
    if (!context)
        throw TextError(QStringLiteral("the voice-activity model %1 cannot be loaded").arg(path));
    co_return std::make_unique<WhisperSileroVadManager>(context);
}
