/*
 * Runs one process per recording and turns its outcome into either a trimmed transcript or an
 * STTError. The settings are read and both paths checked before the process starts; after that a
 * timeout, a launch error, a non-zero exit and blank output each lead to an exception. The log
 * gets a shortened error output, while the exception carries the text for the caller. Calls leave
 * no state behind, so they need no particular order.
 */
#include "core/stt/WhisperCLIBackend.h"

#include "core/stt/ProcessRunner.h"
#include "core/stt/RecognitionThreads.h"
#include "models/STTError.h"
#include "support/Localization.h"
#include "support/Logging.h"

#include <QFileInfo>

namespace {

Q_LOGGING_CATEGORY(lcWhisperCLI, "Vexlo.whispercli")

constexpr qsizetype stderrTailLines = 5;
// With five lines joined by three-character separators, one log entry holds at most 5 × 200 + 4 ×
// 3 = 1012 characters of tool output.
constexpr qsizetype stderrLineLength = 200;

// The last lines of the tool's standard error for the log: bounded, and with the recording
// named by its file name only.
QString stderrTail(QString standardError, const QString &wavPath)
{
    // Replaced before the lines are shortened, since a path cut at the length limit would no
    // longer match.
    standardError.replace(wavPath, QFileInfo(wavPath).fileName());
    QStringList lines;
    for (const QString &line : standardError.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed.left(stderrLineLength));
    }
    if (lines.isEmpty())
        return QStringLiteral("(nothing)");
    // With 8 lines this starts at index 3 and keeps the last five; with 3 lines the difference is
    // -2 and max() starts at 0.
    return lines.mid(std::max<qsizetype>(0, lines.size() - stderrTailLines))
            .join(QStringLiteral(" | "));
}

// whisper.cpp says so on standard error, and its tool exits with 3, when the model file does
// not load.
bool modelDidNotLoad(const ProcessRunner::Result &result)
{
    // Either sign is enough, so a tool that exits with another code is still recognised by its
    // message.
    return result.exitCode == 3
            || result.standardError.contains(QLatin1String("failed to load model"),
                                             Qt::CaseInsensitive);
}

} // namespace

WhisperCLIBackend::WhisperCLIBackend(SpeechSettings settings, double timeoutSeconds)
    : m_settings(std::move(settings)), m_timeoutSeconds(timeoutSeconds)
{ }

QStringList WhisperCLIBackend::arguments(const QString &modelPath, const QString &language,
                                         const QString &wavPath)
{
    // The two --no- switches leave bare text on standard output, which transcribe() takes as the
    // transcript without parsing.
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
    // Read before the wait, like both paths, so a settings change during the run affects the next
    // call and not this one.
    const QString language = m_settings.language();

    const QString recording = QFileInfo(wavPath).fileName();
    ProcessRunner::Result result;
    try {
        result = co_await ProcessRunner::run(toolPath, arguments(modelPath, language, wavPath),
                                             m_timeoutSeconds);
    } catch (const ProcessRunnerError &) {
        Log::warning(lcWhisperCLI,
                     QStringLiteral("whisper-cli timed out: %1 ran longer than %2 s on %3 and was "
                                    "stopped")
                             .arg(toolPath, QString::number(m_timeoutSeconds), recording));
        throw STTError::timeout();
    } catch (const Error &error) {
        Log::warning(lcWhisperCLI,
                     QStringLiteral("whisper-cli could not run on %1: %2")
                             .arg(recording, error.userText()));
        throw STTError::whisperFailed(error.userText());
    }

    if (result.exitCode != 0) {
        Log::warning(
                lcWhisperCLI,
                QStringLiteral("whisper-cli failed: %1 exited with status %2 on %3; stderr: %4")
                        .arg(toolPath)
                        .arg(result.exitCode)
                        .arg(recording, stderrTail(result.standardError, wavPath)));
        // Told apart so that the error names the model file instead of quoting the tool's raw
        // output.
        if (modelDidNotLoad(result))
            throw STTError::whisperFailed(Lni(QStringLiteral("error.stt.whispercli.model"),
                                              QFileInfo(modelPath).fileName()));
        throw STTError::whisperFailed(result.standardError.isEmpty()
                                              ? QStringLiteral("Unknown error")
                                              : result.standardError);
    }
    const QString transcript = result.standardOutput.trimmed();
    // A zero exit with nothing but whitespace counts as a failure, so the caller does not get an
    // empty text as a result.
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
