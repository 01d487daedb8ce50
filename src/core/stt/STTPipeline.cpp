/*
 * Routes each recording to the selected recogniser, tries a second one if the first fails, and
 * deletes the recording either way. It also warms up the local models ahead of use. Transcriptions
 * and prewarms first pass through evictModelsIfProviderChanged, which compares the provider with
 * the last one used and drops models that the new one does not need. That last provider is shared
 * by operations that may interleave at their suspension points.
 */
#include "core/stt/STTPipeline.h"

#include "core/stt/GroqSTTBackend.h"
#include "core/stt/ParakeetBackend.h"
#include "core/stt/WhisperCLIBackend.h"
#include "core/stt/WhisperKitBackend.h"
#include "support/Error.h"
#include "support/Logging.h"

#include <QFile>

Q_LOGGING_CATEGORY(lcWhisperKit, "Vexlo.whisperkit")
Q_LOGGING_CATEGORY(lcInstall, "Vexlo.install")

namespace {

// Rethrows the stored exception to find its type, since an exception_ptr cannot be inspected
// directly. Anything that is neither an Error nor a std::exception gets the fixed text.
QString describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return error.userText();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) { }
    return QStringLiteral("Unknown error");
}

} // namespace

// A backend passed in is used as it is; only the missing ones are built here, from the settings
// and engines.
STTPipeline::STTPipeline(SpeechSettings settings, SpeechEngines engines, Backends backends)
    : m_settings(settings), m_parakeetBackend(std::move(backends.parakeet)),
      m_whisperKitBackend(std::move(backends.whisperKit)), m_cliBackend(std::move(backends.cli)),
      m_groqBackend(std::move(backends.groq))
{
    if (!m_parakeetBackend)
        m_parakeetBackend =
                std::make_shared<ParakeetBackend>(settings, std::move(engines.parakeet));
    if (!m_whisperKitBackend)
        m_whisperKitBackend =
                std::make_shared<WhisperKitBackend>(settings, std::move(engines.whisperKit));
    if (!m_cliBackend)
        m_cliBackend = std::make_shared<WhisperCLIBackend>(
                settings, WhisperCLIBackend::defaultTimeoutSeconds);
    if (!m_groqBackend) {
        m_groqBackend = std::make_shared<GroqSTTBackend>(
                nullptr, GroqSTTBackend::defaultEndpoint(), GroqSTTBackend::defaultModel(),
                GroqSTTBackend::defaultKeyProvider(),
                GroqSTTBackend::settingsLanguageProvider(settings));
    }
}

STTPipeline::Provider STTPipeline::selectedProvider() const
{
    return m_settings.selectedSTTProvider();
}

QCoro::Task<QString> STTPipeline::transcribe(QString wavPath)
{
    // Read once, so a settings change during the transcription does not alter the eviction or the
    // route.
    const Provider provider = selectedProvider();
    QString text;
    std::exception_ptr failure;
    try {
        co_await evictModelsIfProviderChanged(provider);
        text = co_await transcribeWithFallback(provider, wavPath);
    } catch (...) {
        // Held back instead of propagating at once, so that the removal below runs on both paths
        // before the caller sees the error.
        failure = std::current_exception();
    }
    // The recording is never kept: not after success, not after both recognisers failed.
    QFile::remove(wavPath);
    if (failure)
        std::rethrow_exception(failure);
    co_return text;
}

QCoro::Task<QString> STTPipeline::transcribeWithFallback(Provider provider, QString wavPath)
{
    struct Route
    {
        STTBackend *primary;
        STTBackend *fallback;
        const char *fallbackLine;
    };
    const Route route = [&]() -> Route {
        switch (provider) {
        case Provider::whisperKit:
            return {m_whisperKitBackend.get(), m_cliBackend.get(),
                    "WhisperKit failed, falling back to whisper-cli: "};
        case Provider::groqWhisper:
            return {m_groqBackend.get(), m_parakeetBackend.get(),
                    "Groq STT failed, falling back to Parakeet: "};
        case Provider::whisperCLI:
            return {m_cliBackend.get(), nullptr, nullptr};
        case Provider::parakeet:
            break;
        }
        // Reached by Parakeet through the break above, and the route for any value without a case
        // of its own.
        return {m_parakeetBackend.get(), m_cliBackend.get(),
                "Parakeet failed, falling back to whisper-cli: "};
    }();

    // whisper-cli has no second recogniser, so its error goes straight to the caller.
    if (!route.fallback)
        co_return co_await route.primary->transcribe(wavPath);

    // C++ forbids co_await inside a catch handler, so the exception is stored and the fallback
    // awaited after it. A backend throws on an empty transcript, so that leads to the fallback
    // too. If the fallback also fails, the caller gets its error, and the first one appears only
    // in the log.
    std::exception_ptr failure;
    try {
        co_return co_await route.primary->transcribe(wavPath);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only one fallback, called directly: it neither evicts nor changes the last provider.
    Log::info(QString::fromLatin1(route.fallbackLine) + describe(failure));
    co_return co_await route.fallback->transcribe(wavPath);
}

// False means that Parakeet is not selected and nothing was touched. A failed load is not turned
// into false but thrown to the caller.
QCoro::Task<bool> STTPipeline::prewarmParakeetIfNeeded(ParakeetModelLoadCallback onProgress)
{
    if (selectedProvider() != Provider::parakeet)
        co_return false;
    co_await evictModelsIfProviderChanged(Provider::parakeet);
    co_await m_parakeetBackend->prewarm(std::move(onProgress));
    co_return true;
}

QCoro::Task<bool> STTPipeline::prewarmWhisperKitIfNeeded()
{
    // Compares the stored setting string itself, not the provider derived from it.
    if (m_settings.sttProvider() != QLatin1String("whisperkit"))
        co_return false;
    co_await evictModelsIfProviderChanged(Provider::whisperKit);
    const std::optional<QString> failure = co_await prewarmWhisperKit();
    if (failure)
        Log::info(lcWhisperKit, QStringLiteral("prewarm failed: ") + *failure);
    co_return !failure;
}

// Warms WhisperKit whatever the selection is, then switches back to the provider selected at the
// start. With Parakeet selected, this first drops the Parakeet model and afterwards the WhisperKit
// one; with WhisperKit selected, the last call finds no change and the model stays loaded.
QCoro::Task<> STTPipeline::prewarmWhisperKitCache()
{
    const Provider selected = selectedProvider();
    co_await evictModelsIfProviderChanged(Provider::whisperKit);
    if (const std::optional<QString> failure = co_await prewarmWhisperKit())
        Log::info(lcInstall, QStringLiteral("WhisperKit prewarm failed: ") + *failure);
    co_await evictModelsIfProviderChanged(selected);
}

// Turns a failure into its text, with nullopt for success, so each caller can log it under its own
// category.
QCoro::Task<std::optional<QString>> STTPipeline::prewarmWhisperKit()
{
    try {
        co_await m_whisperKitBackend->prewarm({});
    } catch (...) {
        co_return describe(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<> STTPipeline::evictModelsIfProviderChanged(Provider newProvider)
{
    // Set before any eviction is awaited, so interleaved operations see each other's provider.
    const std::optional<Provider> old = m_lastProvider;
    m_lastProvider = newProvider;
    // The first call has no earlier provider and only records the new one.
    if (!old || *old == newProvider)
        co_return;
    if (newProvider == Provider::whisperKit) {
        co_await m_parakeetBackend->evict();
        co_return;
    }
    co_await m_whisperKitBackend->evict();
    // A switch to Parakeet drops only WhisperKit. A switch from Parakeet to Groq drops both,
    // though a later Groq failure can load Parakeet again as the fallback.
    if (newProvider != Provider::parakeet)
        co_await m_parakeetBackend->evict();
}
