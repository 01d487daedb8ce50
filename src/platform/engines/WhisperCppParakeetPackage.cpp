/*
 * Brings the model from the hub to a loaded context in two steps that meet on disk.
 * downloadModels() fetches the source file unless a usable name is already present; loadModels()
 * converts it if the converted file is missing, then opens the converted one. Conversion and
 * loading run on Qt's global thread pool while the coroutine waits. Files found unusable are
 * deleted, so that the presence checks lead the next attempt to make or fetch them again.
 */
#include "platform/engines/WhisperCppParakeetPackage.h"

#include "core/net/ModelDownloadClient.h"
#include "models/SpeechEngineError.h"
#include "platform/engines/ParakeetModelConverter.h"
#include "platform/engines/WhisperCppParakeetManager.h"
#include "platform/engines/WhisperCppParakeetModels.h"
#include "platform/engines/WhisperLogging.h"
#include "support/AppSupport.h"
#include "support/Logging.h"

#include <parakeet.h>

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

namespace {
Q_LOGGING_CATEGORY(lcParakeet, "Vexlo.parakeet")

QString modelNameOf(const QString &fileName)
{
    // Cuts only the last suffix: "parakeet-tdt-0.6b-v3-q8_0.bin" gives
    // "parakeet-tdt-0.6b-v3-q8_0", where baseName() would stop at the first dot and give
    // "parakeet-tdt-0".
    return QFileInfo(fileName).completeBaseName();
}

} // namespace

QString WhisperCppParakeetPackage::sourceFileName()
{
    return QStringLiteral("parakeet-tdt-0.6b-v3-f16.bin");
}

QString WhisperCppParakeetPackage::convertedFileName()
{
    return QStringLiteral("parakeet-tdt-0.6b-v3-q8_0.bin");
}

QUrl WhisperCppParakeetPackage::defaultBaseUrl()
{
    return QUrl(QStringLiteral("https://huggingface.co/ggml-org/parakeet-GGUF/resolve/main/"));
}

QString WhisperCppParakeetPackage::defaultModelsFolder()
{
    return AppSupport::fileURL(QStringLiteral("models")) + QStringLiteral("/parakeet");
}

WhisperCppParakeetPackage::WhisperCppParakeetPackage(QString modelsFolder, QUrl baseUrl)
    : m_modelsFolder(std::move(modelsFolder)), m_baseUrl(std::move(baseUrl))
{ }

bool WhisperCppParakeetPackage::modelsExist() const
{
    const QDir folder(m_modelsFolder);
    // Either file will do: the converted one loads without its source, and the source can be
    // converted on loading.
    return QFileInfo(folder.filePath(convertedFileName())).isFile()
            || QFileInfo(folder.filePath(sourceFileName())).isFile();
}

QCoro::Task<QString> WhisperCppParakeetPackage::downloadModels(ParakeetProgressHandler onProgress)
{
    const QString folder = m_modelsFolder;
    if (modelsExist())
        co_return folder;
    if (onProgress)
        onProgress({ParakeetProgress::Phase::listing, 0.0, 0, 0, QString()});
    QUrl url = m_baseUrl;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // The slash added above keeps the last folder apart from the file name: a base ending in
    // "main" becomes "main/parakeet-...", not "mainparakeet-...".
    url.setPath(path + sourceFileName());
    if (onProgress)
        onProgress({ParakeetProgress::Phase::downloading, 0.0, 0, 1, QString()});
    ModelDownloadClient::ProgressCallback reportBytes;
    if (onProgress) {
        // The handler is copied into the callback. A download that gives no fraction is reported
        // as 0.0; without a handler the callback stays empty.
        reportBytes = [onProgress](const ModelDownloadProgress &progress) {
            onProgress({ParakeetProgress::Phase::downloading, progress.progress.value_or(0.0), 0, 1,
                        QString()});
        };
    }
    const QString target = QDir(folder).filePath(sourceFileName());
    co_await ModelDownloadClient::download(url, target, reportBytes);
    if (onProgress)
        onProgress({ParakeetProgress::Phase::downloading, 1.0, 1, 1, QString()});
    co_return folder;
}

QCoro::Task<std::shared_ptr<ParakeetPackage::Models>> WhisperCppParakeetPackage::loadModels(
        QString folder, ParakeetProgressHandler onProgress)
{
    WhisperLogging::install();
    const QString source = QDir(folder).filePath(sourceFileName());
    const QString converted = QDir(folder).filePath(convertedFileName());

    if (!QFileInfo(converted).isFile()) {
        if (!QFileInfo(source).isFile())
            throw SpeechEngineError::modelUnusable(source);
        const QString modelName = modelNameOf(convertedFileName());
        if (onProgress)
            onProgress({ParakeetProgress::Phase::compiling, 0.0, 0, 0, modelName});
        using Conversion = Result<ParakeetModelConverter::Outcome, ParakeetModelConverter::Failure>;
        // The job copies what it needs from the coroutine. The inner callback can refer to those
        // copies because convertToQ8() blocks until it is done; it calls onProgress on the pool's
        // thread, not on the caller's.
        QFuture<Conversion> conversion = QtConcurrent::run([source, converted, onProgress,
                                                            modelName] {
            return ParakeetModelConverter::convertToQ8(source, converted, [&](double fraction) {
                if (onProgress)
                    onProgress({ParakeetProgress::Phase::compiling, fraction, 0, 0, modelName});
            });
        });
        const Conversion outcome = co_await conversion;
        if (!outcome && outcome.error().sourceUnusable) {
            // A damaged download would otherwise count as present for ever: fetch it anew next time.
            QFile::remove(source);
            throw SpeechEngineError::modelUnusable(source + QStringLiteral(": ")
                                                   + outcome.error().reason);
        }
        // The source was not at fault here, so it stays and the next load can convert it without a
        // new download.
        if (!outcome)
            throw SpeechEngineError::modelPreparationFailed(outcome.error().reason);
        // No failure: the unchanged copy lies under the converted name, so it is loaded below and
        // later loads skip this branch.
        if (outcome.value() == ParakeetModelConverter::Outcome::keptPrecision)
            Log::info(lcParakeet,
                      QStringLiteral("%1 cannot be stored with 8-bit weights; kept its precision")
                              .arg(sourceFileName()));
    }

    // Tells two failures apart: fileUnusable means the file did not open and is to be removed;
    // null models without it mean that only the working state failed.
    struct Loaded
    {
        std::shared_ptr<WhisperCppParakeetModels> models;
        bool fileUnusable = false;
    };
    QFuture<Loaded> loading = QtConcurrent::run([converted] {
        parakeet_context_params parameters = parakeet_context_default_params();
        parameters.use_gpu = false;
        // The state is made separately below, because the models object takes context and state as
        // two pointers.
        parakeet_context *context = parakeet_init_from_file_with_params_no_state(
                QFile::encodeName(converted).constData(), parameters);
        if (!context)
            return Loaded{nullptr, true};
        parakeet_state *state = parakeet_init_state(context);
        if (!state) {
            // Nothing owns the context yet, so it has to be freed by hand on this path.
            parakeet_free(context);
            return Loaded{nullptr, false};
        }
        return Loaded{std::make_shared<WhisperCppParakeetModels>(context, state), false};
    });
    const Loaded loaded = co_await loading;
    if (loaded.fileUnusable) {
        // Convert (or fetch) again next time rather than fail on the same file for ever.
        QFile::remove(converted);
        throw SpeechEngineError::modelUnusable(converted);
    }
    // The file did open, so it is kept, and the next load tries it again without converting.
    if (!loaded.models)
        throw SpeechEngineError::modelUnusable(
                converted + QStringLiteral(": no working state could be made"));
    std::shared_ptr<WhisperCppParakeetModels> models = loaded.models;
    co_return models;
}

std::shared_ptr<ParakeetManager> WhisperCppParakeetPackage::createManager()
{
    return std::make_shared<WhisperCppParakeetManager>();
}
