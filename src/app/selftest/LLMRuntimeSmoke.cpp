/*
 * Sends a text through the application's language-model code and reports each stage as a
 * SMOKE_LLM_ line. runIfRequested picks one of two coroutines and starts it as a main-thread task.
 * runDirect works on a private suite with a single backend and exits with 1 on a failed request or
 * an empty answer; runAgainstStoredSettings goes through LLMPostProcessor on the standard store,
 * logs a failed task and carries on. Both take their keys from readSecret. Failures are caught
 * into an exception_ptr, and the code after the handler decides whether to log, rethrow or exit.
 */
#include "app/selftest/LLMRuntimeSmoke.h"

#include "app/selftest/SmokeCommandLine.h"
#include "app/selftest/SmokeSettingsSuite.h"
#include "core/text/AffixTriggerMatcher.h"
#include "core/llm/CleanupPrompt.h"
#include "core/llm/LLMBackend.h"
#include "core/llm/LLMModelDiscovery.h"
#include "core/llm/LLMPostProcessor.h"
#include "hotkey/MainThreadTask.h"
#include "models/AppSettings.h"
#include "models/IntelligenceSettings.h"
#include "models/LLMEffortLevel.h"
#include "models/LLMProviderKind.h"
#include "storage/SecretsStore.h"
#include "support/Error.h"
#include "support/SettingsStore.h"

#include "BuildConfig.h"

#include <QNetworkAccessManager>

#include <memory>

namespace {

void log(const QString &line)
{
    SmokeCommandLine::writeLine(line);
}

// A selection without a reasoning effort shows as "-", so the EFFORT field is still filled in.
QString effortText(const LLMTaskSelection &selection)
{
    return selection.reasoningEffort().value_or(QStringLiteral("-"));
}

// The parsed command line of the direct mode, copied by value into the task. An absent model stays
// empty and reaches taskSelection that way.
struct DirectRun
{
    LLMProviderKind provider = LLMProviderKind::groq;
    LLMTask task = LLMTask::cleanup;
    LLMEffortLevel effort = LLMEffortLevel::frugal;
    std::optional<QString> model;
    QString text;
};

// The private suite of the direct mode, emptied, with the base URL of the test server when one is
// given. Kept afterwards: it then holds what this run stored.
std::unique_ptr<SmokeSettingsSuite> smokeDefaults()
{
    auto suite =
            std::make_unique<SmokeSettingsSuite>(QStringLiteral(VEXLO_APPLICATION_ID ".smoke-llm"));
    // Cleared before use, so a model list or base URL stored by an earlier run cannot influence
    // this one.
    suite->remove();
    const QString baseURL = qEnvironmentVariable("VEXLO_LLM_BASE_URL");
    // An unset variable and an empty one read alike here, and both leave the suite without a base
    // URL.
    if (!baseURL.isEmpty()) {
        for (LLMProviderKind provider : {LLMProviderKind::groq, LLMProviderKind::openAICompatible,
                                         LLMProviderKind::anthropicAPI, LLMProviderKind::ollama})
            suite->store().setValue(AppSettings::llmBaseURL(provider), baseURL);
    }
    return suite;
}

QCoro::Task<> runDirect(DirectRun run)
{
    // These are locals of the coroutine, so they stay alive across each co_await below.
    QNetworkAccessManager network;
    const std::unique_ptr<SmokeSettingsSuite> suite = smokeDefaults();
    const IntelligenceSettings settings(suite->store());

    // Discovery may fail without ending the test: the error is logged and the run goes on to
    // select a model and send its prompt. The claudeCLI provider skips this step.
    if (run.provider != LLMProviderKind::claudeCLI) {
        std::exception_ptr failure;
        try {
            const QList<LLMModelOption> models = co_await LLMModelDiscovery::fetch(
                    run.provider, settings, network, LLMRuntimeSmoke::readSecret());
            // Stored before taskSelection is called, so the selection is made from settings that
            // already hold the fetched list.
            settings.setLiveModels(models, run.provider);
            QStringList ids;
            for (const LLMModelOption &model : models)
                ids.append(model.id);
            log(QStringLiteral("SMOKE_LLM_MODELS=") + ids.join(QLatin1Char(',')));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            log(QStringLiteral("SMOKE_LLM_MODELS_ERROR=") + Errors::userText(failure));
    }

    const LLMTaskSelection selection =
            settings.taskSelection(run.provider, run.task, run.model, run.effort);

    const LLMPostProcessor processor(network, settings, LLMRuntimeSmoke::readSecret());
    std::unique_ptr<LLMBackend> backend;
    std::exception_ptr failure;
    try {
        backend = co_await processor.makeBackend(run.provider);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure ends the process here, so past this point backend has been assigned and failure is
    // still null, which lets the request below reuse it.
    if (failure) {
        log(QStringLiteral("SMOKE_LLM_ERROR=") + Errors::userText(failure));
        SmokeCommandLine::exitProcess(1);
    }

    log(QStringLiteral("SMOKE_LLM_PROVIDER=") + rawValue(run.provider));
    log(QStringLiteral("SMOKE_LLM_TASK=") + rawValue(run.task));
    log(QStringLiteral("SMOKE_LLM_MODEL=") + selection.model);
    log(QStringLiteral("SMOKE_LLM_EFFORT=") + effortText(selection));

    // Taken after discovery and backend creation, so the printed seconds cover the request alone.
    const SmokeCommandLine::TimeStamp start = SmokeCommandLine::now();
    QString answer;
    try {
        answer = co_await backend->run(LLMRuntimeSmoke::prompt(run.task, run.text), selection);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        log(QStringLiteral("SMOKE_LLM_ERROR=") + Errors::userText(failure));
        SmokeCommandLine::exitProcess(1);
    }
    const QString trimmed = answer.trimmed();
    log(QStringLiteral("SMOKE_LLM_TEXT=") + trimmed);
    log(QStringLiteral("SMOKE_LLM_SECONDS=") + SmokeCommandLine::secondsSince(start));
    // An answer of nothing but white space trims to empty and gives status 1, although its text
    // and seconds lines have been printed by then.
    SmokeCommandLine::exitProcess(trimmed.isEmpty() ? 1 : 0);
}

// The clean-up of a dictation, or the voice agent's answer when it was asked by its wake word.
QCoro::Task<QString> cleanUp(LLMPostProcessor &processor, QString text)
{
    // Blank text returns an empty result without sending a request.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return QString();
    const IntelligenceSettings settings = processor.settings();
    // With the voice agent on, a wake-word match leaves the function from inside this block, by
    // answer or by exception. Text without a match falls through to the ordinary clean-up.
    if (settings.voiceAgentEnabled()) {
        if (const std::optional<AffixTriggerMatcher::Match> match =
                    AffixTriggerMatcher::match(trimmed, processor.configuredWakeWords())) {
            const QString agentPrompt = processor.buildAgentPrompt(match->remainder, std::nullopt,
                                                                   std::nullopt, std::nullopt);
            std::exception_ptr failure;
            QString answer;
            try {
                answer = co_await processor.runCurrentProvider(agentPrompt, LLMTask::agent);
            } catch (...) {
                failure = std::current_exception();
            }
            // Wrapped so that a failed agent request reaches the caller as a type of its own,
            // distinct from a failed clean-up.
            if (failure)
                throw LLMPostProcessing::AgentRequestError(failure);
            co_return answer;
        }
    }
    // Style, level and context are fixed for the test; the custom prompt is the part of this call
    // that comes from the user's settings.
    const QString cleanupPrompt = CleanupPrompt::build(
            trimmed, DictationStyle::none, CleanupLevel::light, LLMTargetContext::general,
            settings.customPrompt(), std::nullopt, std::nullopt, std::nullopt);
    co_return co_await processor.runCurrentProvider(cleanupPrompt, LLMTask::cleanup);
}

QCoro::Task<> runAgainstStoredSettings(QString text)
{
    QNetworkAccessManager network;
    const IntelligenceSettings settings(SettingsStore::standard());
    LLMPostProcessor processor(network, settings, LLMRuntimeSmoke::readSecret());

    for (LLMTask task : {LLMTask::cleanup, LLMTask::improve, LLMTask::agent}) {
        const LLMProviderKind provider = settings.provider(task);
        const LLMTaskSelection selection = settings.taskSelection(provider, task);
        // The multi-argument arg() fills all places in one pass, so a "%1" inside a model name is
        // not replaced in turn.
        log(QStringLiteral("SMOKE_LLM_TASK=%1 PROVIDER=%2 MODEL=%3 EFFORT=%4")
                    .arg(rawValue(task), rawValue(provider), selection.model,
                         effortText(selection)));
        // The agent task has only its selection printed, since its request needs a wake word and
        // is made from cleanUp. It must stay last in the list, because this break ends the loop.
        if (task == LLMTask::agent)
            break;

        const SmokeCommandLine::TimeStamp start = SmokeCommandLine::now();
        QString result;
        std::exception_ptr failure;
        try {
            // Kept apart: g++ 12 runs both awaits of a conditional expression.
            if (task == LLMTask::cleanup)
                result = co_await cleanUp(processor, text);
            else
                result = co_await processor.transform(text, QStringLiteral("Formuliere klarer"));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            log(QStringLiteral("SMOKE_LLM_ERROR=%1: %2")
                        .arg(rawValue(task), Errors::userText(failure)));
            // Skips the result and seconds lines of the failed task; the next task still runs, and
            // the final status stays 0.
            continue;
        }
        log(QStringLiteral("SMOKE_LLM_RESULT=") + result.trimmed());
        log(QStringLiteral("SMOKE_LLM_SECONDS=") + SmokeCommandLine::secondsSince(start));
    }
    SmokeCommandLine::exitProcess(0);
}

} // namespace

// A "--smoke-llm-settings" with nothing after it counts as absent, and the direct mode is tried
// next. Because values are taken literally, "--smoke-llm-settings --smoke-llm hello" runs the
// stored settings with the text "--smoke-llm".
void LLMRuntimeSmoke::runIfRequested(const QStringList &arguments)
{
    // The stored-settings mode wins when it has a text.
    if (const std::optional<QString> text =
                SmokeCommandLine::value(QStringLiteral("--smoke-llm-settings"), arguments)) {
        const QString storedText = *text;
        // The coroutine takes its text by value, so its frame owns a copy that outlives this
        // function's locals.
        MainThreadTask::start(
                [storedText]() -> QCoro::Task<> { co_await runAgainstStoredSettings(storedText); });
        return;
    }

    const std::optional<QString> text =
            SmokeCommandLine::requiredValue(QStringLiteral("--smoke-llm"), arguments,
                                            QStringLiteral("SMOKE_LLM_ERROR=missing-text"));
    if (!text)
        return;

    const auto argument = [&arguments](const char *name) {
        return SmokeCommandLine::value(QString::fromLatin1(name), arguments);
    };
    DirectRun run;
    run.text = *text;
    const QString provider = argument("--llm-provider").value_or(QString());
    // "claude-haiku" is mapped by hand to claudeCLI; other names must be raw values of the enum. A
    // missing or unknown name ends up as groq.
    run.provider = provider == QLatin1String("claude-haiku")
            ? LLMProviderKind::claudeCLI
            : fromRawValue<LLMProviderKind>(provider).value_or(LLMProviderKind::groq);
    run.task = fromRawValue<LLMTask>(argument("--llm-task").value_or(QString()))
                       .value_or(LLMTask::cleanup);
    // Needs run.task to be settled first, because the default effort depends on the task. A
    // missing or unknown effort takes that default, so the initial value in DirectRun does not
    // survive.
    run.effort = fromRawValue<LLMEffortLevel>(argument("--llm-effort").value_or(QString()))
                         .value_or(defaultEffort(run.task));
    run.model = argument("--llm-model");

    MainThreadTask::start([run]() -> QCoro::Task<> { co_await runDirect(run); });
}

// The returned reader tells stores apart by their service name; a store that matches none of the
// three goes straight to its own item. The lambda captures nothing and takes the store by value,
// so a suspended read does not depend on the lambda object. The variable is looked up on each
// call.
LLMBackendFactory::KeyReader LLMRuntimeSmoke::readSecret()
{
    return [](SecretsStore store) -> QCoro::Task<std::optional<QString>> {
        const QString service = store.service();
        const char *variable = nullptr;
        if (service == SecretsStore::groq().service())
            variable = "VEXLO_GROQ_KEY";
        else if (service == SecretsStore::anthropic().service())
            variable = "VEXLO_ANTHROPIC_KEY";
        else if (service == SecretsStore::openAICompatible().service())
            variable = "VEXLO_OPENAI_KEY";
        if (variable) {
            const QString key = qEnvironmentVariable(variable);
            if (!key.isEmpty())
                co_return key;
        }
        co_return co_await store.read(SecretsStore::apiKeyAccount());
    };
}

QString LLMRuntimeSmoke::prompt(LLMTask task, const QString &text)
{
    // There is no default case, so compilers that check enum switches can point out a task added
    // without a prompt. The return after the switch serves only values outside the listed tasks.
    switch (task) {
    case LLMTask::cleanup:
        return QStringLiteral("Gib den folgenden Satz sauber formatiert zurück — Interpunktion "
                              "setzen, Füllwörter entfernen. Antworte nur mit dem Ergebnis.\n\n")
                + text;
    case LLMTask::improve:
        return QStringLiteral("Formuliere den folgenden Text klarer, ohne die Sprache zu "
                              "wechseln. Antworte nur mit dem Ergebnis.\n\n")
                + text;
    case LLMTask::agent:
        return QStringLiteral("Beantworte kurz und konkret: ") + text;
    }
    return text;
}
