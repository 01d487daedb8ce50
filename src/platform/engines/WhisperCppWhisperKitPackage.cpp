/*
 * Turns a model name into a loaded Whisper context wrapped in a kit. createKit maps the name to a
 * ggml file through modelFileFor, downloads that file if the models folder lacks it, loads it on a
 * pool thread and hands the context to a WhisperCppWhisperKit, which owns it from then on.
 * modelNames and modelFileFor work from the same list of sizes, so each name the first returns is
 * accepted by the second.
 */
#include "platform/engines/WhisperCppWhisperKitPackage.h"

#include "models/SpeechEngineError.h"
#include "platform/engines/WhisperCppWhisperKit.h"
#include "platform/engines/WhisperLogging.h"
#include "support/AppSupport.h"

#include <whisper.h>

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

QString WhisperCppWhisperKitPackage::defaultModelsFolder()
{
    return AppSupport::fileURL(QStringLiteral("models"));
}

namespace {

const QLatin1String modelPrefix("openai_whisper-");

const QStringList &modelSizes()
{
    static const QStringList sizes = {
            QStringLiteral("tiny"),   QStringLiteral("base"),     QStringLiteral("small"),
            QStringLiteral("medium"), QStringLiteral("large-v3"), QStringLiteral("large-v3-turbo"),
    };
    return sizes;
}

} // namespace

QStringList WhisperCppWhisperKitPackage::modelNames()
{
    QStringList names;
    for (const QString &size : modelSizes())
        names.append(modelPrefix + size);
    return names;
}

std::optional<QString> WhisperCppWhisperKitPackage::modelFileFor(const QString &modelName)
{
    if (!modelName.startsWith(modelPrefix))
        return std::nullopt;
    // What follows the prefix must equal a listed size exactly: "openai_whisper-large-v3" leaves
    // "large-v3" and gives "ggml-large-v3.bin", while "openai_whisper-base.en" leaves "base.en"
    // and gives none.
    const QString size = modelName.mid(modelPrefix.size());
    if (!modelSizes().contains(size))
        return std::nullopt;
    return QStringLiteral("ggml-%1.bin").arg(size);
}

WhisperCppWhisperKitPackage::WhisperCppWhisperKitPackage(
        QString modelsFolder, WhisperCLIModelDownloadClient downloadClient)
    : m_modelsFolder(std::move(modelsFolder)), m_downloadClient(std::move(downloadClient))
{ }

QCoro::Task<std::shared_ptr<WhisperKit>> WhisperCppWhisperKitPackage::createKit(QString modelName)
{
    WhisperLogging::install();
    const std::optional<QString> fileName = modelFileFor(modelName);
    if (!fileName)
        throw SpeechEngineError::unknownModel(modelName);
    const QString path = QDir(m_modelsFolder).filePath(*fileName);
    if (!QFileInfo(path).isFile()) {
        QCoro::Task<QString> download = m_downloadClient.download(*fileName, path, {}, {});
        co_await std::move(download);
    }
    // Reading a model blocks, so it happens on the global thread pool while the coroutine is
    // suspended. The lambda keeps its own copy of the path.
    QFuture<whisper_context *> loading = QtConcurrent::run([path] {
        whisper_context_params parameters = whisper_context_default_params();
        parameters.use_gpu = false;
        return whisper_init_from_file_with_params(QFile::encodeName(path).constData(), parameters);
    });
    whisper_context *context = co_await loading;
    // libwhisper reports a failed load as a null context, so this must be checked before a kit
    // takes ownership.
    if (!context)
        throw SpeechEngineError::modelUnusable(path);
    co_return std::make_shared<WhisperCppWhisperKit>(context);
}
