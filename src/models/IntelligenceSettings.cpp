/*
 * Resolves the language-model settings into what a request needs: provider, base URL, model,
 * effort and reasoning flag. Provider choice goes from the task's own key to the general one.
 * Model choice joins the stored id with the provider's option list and leaves the decision to
 * LLMModelCatalog. The store is not owned and must outlive this object and its copies.
 */
#include "models/IntelligenceSettings.h"

#include "models/AppSettings.h"
#include "models/LLMModelCatalog.h"
#include "support/SettingsStore.h"

#include <algorithm>

IntelligenceSettings::IntelligenceSettings(SettingsStore &store) : m_store(&store) { }

LLMProviderKind IntelligenceSettings::providerFromText(const QString &text) const
{
    // This must be tested before the raw values, since an unrecognised text would otherwise end up
    // as groq.
    if (text == QLatin1String("claude-haiku"))
        return LLMProviderKind::claudeCLI;
    return fromRawValue<LLMProviderKind>(text).value_or(LLMProviderKind::groq);
}

LLMProviderKind IntelligenceSettings::provider() const
{
    return providerFromText(m_store->string(QStringLiteral("llm_provider")));
}

LLMProviderKind IntelligenceSettings::provider(LLMTask task) const
{
    const QString key = AppSettings::llmProvider(task);
    // Presence is tested separately from the text, because providerFromText() turns an empty text
    // into groq and could not signal that the general choice applies. With "ollama" as the general
    // provider and no key for the task, the result is ollama.
    if (!m_store->hasValue(key))
        return provider();
    return providerFromText(m_store->string(key));
}

QString IntelligenceSettings::customPrompt() const
{
    return m_store->string(QStringLiteral("custom_prompt")).trimmed();
}

bool IntelligenceSettings::llmEnabled() const
{
    return m_store->boolean(QStringLiteral("llm_enabled"));
}

bool IntelligenceSettings::autoDisableOnError() const
{
    return m_store->flagOnWhenAbsent(QStringLiteral("llm_auto_disable_on_error"));
}

bool IntelligenceSettings::translateInlineEnabled() const
{
    return m_store->boolean(QStringLiteral("translate_inline_enabled"));
}

QString IntelligenceSettings::translateTriggers() const
{
    return m_store->string(QStringLiteral("translate_triggers"));
}

bool IntelligenceSettings::claudeCodeMode() const
{
    return m_store->flagOnWhenAbsent(QStringLiteral("claude_code_mode_enabled"));
}

bool IntelligenceSettings::includeClipboardContext() const
{
    return m_store->boolean(QStringLiteral("include_clipboard_context"));
}

bool IntelligenceSettings::voiceAgentEnabled() const
{
    return m_store->boolean(QStringLiteral("voice_agent_enabled"));
}

QString IntelligenceSettings::voiceAgentWakeWords() const
{
    return m_store->string(QStringLiteral("voice_agent_wake_words"));
}

std::optional<QString> IntelligenceSettings::baseURL(LLMProviderKind provider) const
{
    const std::optional<QString> fallback = defaultBaseURL(provider);
    // Having no default marks a provider without an HTTP endpoint, so a base URL stored for it is
    // never looked at.
    if (!fallback)
        return std::nullopt;
    const QString stored = m_store->string(AppSettings::llmBaseURL(provider)).trimmed();
    // Only emptiness is tested here; a stored text that is no valid URL is returned as it stands.
    return stored.isEmpty() ? fallback : stored;
}

std::optional<QString> IntelligenceSettings::defaultBaseURL(LLMProviderKind provider)
{
    switch (provider) {
    case LLMProviderKind::groq:
        return QStringLiteral("https://api.groq.com/openai/v1");
    case LLMProviderKind::openAICompatible:
        return QStringLiteral("https://api.openai.com/v1");
    case LLMProviderKind::anthropicAPI:
        return QStringLiteral("https://api.anthropic.com/v1");
    case LLMProviderKind::ollama:
        return QStringLiteral("http://localhost:11434/v1");
    case LLMProviderKind::claudeCLI:
    case LLMProviderKind::codexCLI:
        return std::nullopt;
    }
    return std::nullopt;
}

LLMTaskSelection IntelligenceSettings::taskSelection(LLMProviderKind provider, LLMTask task) const
{
    const std::optional<QString> storedModel = m_store->text(AppSettings::llmModel(provider, task));
    const QString storedEffort = m_store->string(AppSettings::llmEffort(provider, task));
    // An absent or unknown effort falls back by task, so agent gets thorough. The stored model
    // goes on unchecked, as the overload resolves it against the options.
    return taskSelection(provider, task, storedModel,
                         fromRawValue<LLMEffortLevel>(storedEffort).value_or(defaultEffort(task)));
}

LLMTaskSelection IntelligenceSettings::taskSelection(LLMProviderKind provider, LLMTask task,
                                                     const std::optional<QString> &model,
                                                     LLMEffortLevel effort) const
{
    // These two providers get an empty option list even if a live list is stored. The resolver
    // then accepts any non-empty id, whereas with a list it would replace an id that is not in it.
    const bool withoutOptions =
            provider == LLMProviderKind::openAICompatible || provider == LLMProviderKind::ollama;
    const QList<LLMModelOption> options = withoutOptions
            ? QList<LLMModelOption>()
            : LLMModelCatalog::options(provider, liveModels(provider));

    LLMTaskSelection selection;
    selection.provider = provider;
    selection.task = task;
    // Must precede the search below, which compares against the resolved id and not the requested
    // one.
    selection.model = LLMModelCatalog::resolvedModelID(model, options, provider, task);
    selection.effort = effort;
    const auto chosen = std::find_if(
            options.begin(), options.end(),
            [&selection](const LLMModelOption &option) { return option.id == selection.model; });
    // With no options there is no match, so the flag is false for the two providers without a
    // list, whatever model they run.
    selection.supportsReasoning = chosen != options.end() && chosen->supportsReasoning;
    return selection;
}

std::optional<QList<LLMModelOption>> IntelligenceSettings::liveModels(LLMProviderKind provider) const
{
    const QString key = AppSettings::llmLiveModels(provider);
    // An absent key ends here, before any decoding. LLMModelCatalog::options() treats no list and
    // an empty list alike and falls back to the built-in entries.
    if (!m_store->hasValue(key))
        return std::nullopt;
    return LLMModelOption::listFromJson(m_store->data(key));
}

void IntelligenceSettings::setLiveModels(const QList<LLMModelOption> &models,
                                         LLMProviderKind provider) const
{
    // A fetch that yields nothing therefore cannot wipe a list stored earlier.
    if (models.isEmpty())
        return;
    m_store->setValue(AppSettings::llmLiveModels(provider), LLMModelOption::listToJson(models));
}

bool IntelligenceSettings::anyTaskSendsPromptOffDevice() const
{
    const QList<LLMTask> tasks = allCases<LLMTask>();
    // Each task is resolved through provider(task), so one override is enough: with ollama as the
    // general provider and "groq" stored for a single task, the result is true. Only the provider
    // kind counts; base URLs and llm_enabled are not consulted.
    return std::any_of(tasks.begin(), tasks.end(),
                       [this](LLMTask task) { return provider(task) != LLMProviderKind::ollama; });
}
