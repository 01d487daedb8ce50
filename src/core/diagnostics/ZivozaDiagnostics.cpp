/*
 * Turns the four versions of one dictation's text into a sample, logs it and queues it for the
 * file. record() tests the environment switch first and only then has makeSample() read the
 * settings, so a switched-off trace touches neither. The sample goes to the shared writer as a
 * value; toJSON() is called later, on the writer's worker. No state is kept here: the queue that
 * drain() waits for belongs to that writer.
 */
#include "core/diagnostics/ZivozaDiagnostics.h"

#include "core/diagnostics/ZivozaDiagnosticsWriter.h"
#include "models/IntelligenceSettings.h"
#include "models/SpeechSettings.h"
#include "support/JSONFile.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"

Q_LOGGING_CATEGORY(lcZivozaDiagnostics, "ZIVOZA-DIAG")

JSONValue ZivozaDiagnostics::Sample::toJSON() const
{
    JSONValue object = JSONValue::object();
    object.insert(QStringLiteral("timestamp"), JSONFile::dateText(timestamp));
    object.insert(QStringLiteral("sttProvider"), sttProvider);
    object.insert(QStringLiteral("sttModel"), sttModel);
    object.insert(QStringLiteral("llmProvider"), llmProvider);
    object.insert(QStringLiteral("llmModel"), llmModel);
    object.insert(QStringLiteral("language"), language);
    object.insert(QStringLiteral("raw"), raw);
    object.insert(QStringLiteral("corrected"), corrected);
    object.insert(QStringLiteral("cleaned"), cleaned);
    object.insert(QStringLiteral("injected"), injected);
    // The flags are written as stored, not derived from the texts here; makeSample() is what keeps
    // the two in agreement.
    object.insert(QStringLiteral("dictionaryChanged"), dictionaryChanged);
    object.insert(QStringLiteral("cleanupChanged"), cleanupChanged);
    object.insert(QStringLiteral("snippetChanged"), snippetChanged);
    return object;
}

bool ZivozaDiagnostics::isEnabled()
{
    if (!qEnvironmentVariableIsSet("VEXLO_ZIVOZA_DIAG"))
        return false;
    // Lower-cased but not trimmed: "ON" switches the trace on, while " on", "2" or an empty value
    // leaves it off.
    const QString value = qEnvironmentVariable("VEXLO_ZIVOZA_DIAG").toLower();
    return value == QLatin1String("1") || value == QLatin1String("true")
            || value == QLatin1String("yes") || value == QLatin1String("on");
}

ZivozaDiagnostics::Sample ZivozaDiagnostics::makeSample(const QString &raw,
                                                        const QString &corrected,
                                                        const QString &cleaned,
                                                        const QString &injected,
                                                        const SpeechSettings &speech,
                                                        const IntelligenceSettings &intelligence)
{
    Sample sample;
    sample.timestamp = QDateTime::currentDateTimeUtc();
    sample.sttProvider = speech.sttProvider();
    // Only whisperkit has its model read from the settings; whisper-cli gets a fixed label, and
    // every other provider value is recorded as parakeet-tdt-v3.
    if (sample.sttProvider == QLatin1String("whisperkit"))
        sample.sttModel = speech.whisperKitModel();
    else if (sample.sttProvider == QLatin1String("whisper-cli"))
        sample.sttModel = QStringLiteral("whisper.cpp");
    else
        sample.sttModel = QStringLiteral("parakeet-tdt-v3");
    sample.llmProvider = intelligence.store()
                                 .text(QStringLiteral("llm_provider"))
                                 .value_or(QStringLiteral("groq"));
    sample.llmModel =
            intelligence.taskSelection(intelligence.provider(LLMTask::cleanup), LLMTask::cleanup)
                    .model;
    sample.language = speech.language();
    sample.raw = raw;
    sample.corrected = corrected;
    sample.cleaned = cleaned;
    sample.injected = injected;
    // Each flag compares a stage with the one just before it, not with the raw text: raw "a",
    // corrected "b", cleaned "a" sets both dictionaryChanged and cleanupChanged.
    sample.dictionaryChanged = corrected != raw;
    sample.cleanupChanged = cleaned != corrected;
    sample.snippetChanged = injected != cleaned;
    return sample;
}

void ZivozaDiagnostics::record(const QString &raw, const QString &corrected, const QString &cleaned,
                               const QString &injected, const SpeechSettings &speech,
                               const IntelligenceSettings &intelligence)
{
    if (!isEnabled())
        return;
    const Sample sample = makeSample(raw, corrected, cleaned, injected, speech, intelligence);
    // One arg() call with all eight texts fills the places in a single pass, so a dictated "%1"
    // stays as it is; chained calls would substitute into it.
    Log::info(
            lcZivozaDiagnostics,
            QStringLiteral("stt=%1/%2 llm=%3/%4 | raw=%5 | corrected=%6 | cleaned=%7 | injected=%8")
                    .arg(sample.sttProvider, sample.sttModel, sample.llmProvider, sample.llmModel,
                         sample.raw, sample.corrected, sample.cleaned, sample.injected));
    ZivozaDiagnosticsWriter::shared().append(sample);
}

bool ZivozaDiagnostics::drain(std::chrono::milliseconds timeout)
{
    // Goes to the shared writer even with the trace off, creating it if nothing was recorded
    // before.
    return ZivozaDiagnosticsWriter::shared().drain(timeout);
}
