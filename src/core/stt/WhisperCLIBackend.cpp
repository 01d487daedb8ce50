#include "core/stt/WhisperCLIBackend.h"

#include "core/stt/ProcessRunner.h"
#include "core/stt/RecognitionThreads.h"
#include "models/STTError.h"

#include <QFileInfo>

WhisperCLIBackend::WhisperCLIBackend(SpeechSettings settings, double timeoutSeconds)
    : m_settings(std::move(settings)), m_timeoutSeconds(timeoutSeconds)
{ }

QStringList WhisperCLIBackend::arguments(const QString &modelPath, const QString &language,
                                         const QString &wavPath)
{
    return {QStringLiteral("--model"),
            modelPath,
            QStringLiteral("--language"),
            language,
            QStringLiteral("--no-timestamps"),
            QStringLiteral("--no-prints"),
            QStringLiteral("--threads"),
            QString::number(RecognitionThreads::count()),
            wavPath};
}

QCoro::Task<QString> WhisperCLIBackend::transcribe(QString wavPath)
{
    // Both paths are checked before anything starts; a tool that exists but cannot run fails at launch.
    const QString toolPath = m_settings.whisperCLIPath();
    if (toolPath.isEmpty() || !QFileInfo::exists(toolPath))
        throw STTError::whisperNotFound(toolPath);
    const QString modelPath = m_settings.modelPath();
    if (modelPath.isEmpty() || !QFileInfo::exists(modelPath))
        throw STTError::modelNotFound(modelPath);
    const QString language = m_settings.language();

    ProcessRunner::Result result;
    try {
        result = co_await ProcessRunner::run(toolPath, arguments(modelPath, language, wavPath),
                                             m_timeoutSeconds);
    } catch (const ProcessRunnerError &) {
        throw STTError::timeout();
    } catch (const Error &error) {
        throw STTError::whisperFailed(error.userText());
    }

    if (result.exitCode != 0) {
        throw STTError::whisperFailed(result.standardError.isEmpty()
                                              ? QStringLiteral("Unknown error")
                                              : result.standardError);
    }
    const QString transcript = result.standardOutput.trimmed();
    if (transcript.isEmpty())
        throw STTError::transcriptionEmpty();
    co_return transcript;
}

QCoro::Task<> WhisperCLIBackend::evict()
{
    co_return;
}

QCoro::Task<> WhisperCLIBackend::prewarm(ParakeetModelLoadCallback)
{
    co_return;
}
