/*
 * Transcribes one audio file with a freshly built recogniser and reports the outcome as SMOKE_STT_
 * lines. runIfRequested resolves the path and provider and starts run as a main-thread task; run
 * builds the backend, prints what it is about to use, awaits the transcription and exits with 0
 * only when some text came back.
 */
#include "app/selftest/SpeechRuntimeSmoke.h"

#include "app/selftest/SmokeCommandLine.h"
#include "core/stt/GroqSTTBackend.h"
#include "core/stt/ParakeetBackend.h"
#include "hotkey/MainThreadTask.h"
#include "models/SpeechSettings.h"
#include "platform/engines/WhisperCppParakeetPackage.h"
#include "storage/SecretsStore.h"
#include "support/Error.h"
#include "support/SettingsStore.h"

#include <QFileInfo>

#include <memory>

namespace {

void log(const QString &line)
{
    SmokeCommandLine::writeLine(line);
}

// A non-empty VEXLO_GROQ_KEY wins over the key in the secret store.
QCoro::Task<std::optional<QString>> groqKey()
{
    const QString variable = qEnvironmentVariable("VEXLO_GROQ_KEY");
    if (!variable.isEmpty())
        co_return variable;
    co_return co_await SecretsStore::groq().read(SecretsStore::apiKeyAccount());
}

std::unique_ptr<STTBackend> makeBackend(const QString &provider)
{
    // The comparison is case-sensitive. The key function is handed over uncalled, so building the
    // backend does not itself read the secret store.
    if (provider == QLatin1String("groq"))
        return std::make_unique<GroqSTTBackend>(
                nullptr, GroqSTTBackend::defaultEndpoint(), GroqSTTBackend::defaultModel(),
                &groqKey, [] { return std::optional<QString>(QStringLiteral("de")); });
    // Every other value, "Groq" and "whisperkit" included, is the on-device Parakeet recogniser.
    return std::make_unique<ParakeetBackend>(SpeechSettings(SettingsStore::standard()),
                                             std::make_shared<WhisperCppParakeetPackage>());
}

// The presence check the Parakeet model store uses, on the package's default folder.
bool isParakeetModelCached()
{
    return WhisperCppParakeetPackage().modelsExist();
}

QCoro::Task<> run(QString audioPath, QString provider)
{
    // Owned by the coroutine, so the backend stays alive while its transcription is awaited.
    const std::unique_ptr<STTBackend> backend = makeBackend(provider);
    // Prints the word as it was typed, not the recogniser chosen: "Groq" is printed as "Groq"
    // while Parakeet does the work.
    log(QStringLiteral("SMOKE_STT_PROVIDER=") + provider);
    // Tells whether the Parakeet model is present even when the provider is groq.
    log(QStringLiteral("SMOKE_STT_CACHED=")
        + (isParakeetModelCached() ? QStringLiteral("true") : QStringLiteral("false")));

    // Started after the backend is built and the model check is done, so the seconds cover the
    // transcribe call, including whatever it has to prepare first.
    const SmokeCommandLine::TimeStamp start = SmokeCommandLine::now();
    QString text;
    try {
        // The application's own Error is caught first for its developer text; other standard
        // exceptions supply what(). Both end with status 1 and print no text or seconds line.
        text = co_await backend->transcribe(audioPath);
    } catch (const Error &error) {
        log(QStringLiteral("SMOKE_STT_ERROR=") + error.developerText());
        SmokeCommandLine::exitProcess(1);
    } catch (const std::exception &error) {
        log(QStringLiteral("SMOKE_STT_ERROR=") + QString::fromLocal8Bit(error.what()));
        SmokeCommandLine::exitProcess(1);
    }
    log(QStringLiteral("SMOKE_STT_TEXT=") + text);
    log(QStringLiteral("SMOKE_STT_SECONDS=") + SmokeCommandLine::secondsSince(start));
    // The text is not trimmed, so a result of white space alone still counts as success, unlike in
    // the language-model test.
    SmokeCommandLine::exitProcess(text.isEmpty() ? 1 : 0);
}

} // namespace

void SpeechRuntimeSmoke::runIfRequested(const QStringList &arguments)
{
    const std::optional<QString> audioPath =
            SmokeCommandLine::requiredValue(QStringLiteral("--smoke-stt"), arguments,
                                            QStringLiteral("SMOKE_STT_ERROR=missing-audio-path"));
    if (!audioPath)
        return;
    // A relative path is taken from the current folder; the file is not looked at here.
    const QString absolutePath = QFileInfo(*audioPath).absoluteFilePath();
    const QString provider = SmokeCommandLine::value(QStringLiteral("--stt-provider"), arguments)
                                     .value_or(QStringLiteral("parakeet"));
    // The path and provider are captured by value and copied again into run's parameters, because
    // this function returns while the task may still be waiting.
    MainThreadTask::start(
            [absolutePath, provider]() -> QCoro::Task<> { co_await run(absolutePath, provider); });
}
