#pragma once

#include "models/LLMModelOption.h"
#include "models/LLMProviderKind.h"
#include "models/LLMTask.h"
#include "models/LLMTaskSelection.h"

#include <QList>
#include <QString>

#include <optional>

class SettingsStore;

// The language-model settings, read from their keys on every call. Safe on any thread.
class IntelligenceSettings
{
public:
    explicit IntelligenceSettings(SettingsStore &store);

    SettingsStore &store() const { return *m_store; }

    // "llm_provider": the legacy "claude-haiku" is the claude program; absent or unrecognised: groq.
    LLMProviderKind provider() const;
    // "llm_provider_" + task read the same way; an absent key follows provider(), a present but
    // unrecognised one (the empty text too) gives groq.
    LLMProviderKind provider(LLMTask task) const;

    QString customPrompt() const; // "custom_prompt", trimmed
    bool llmEnabled() const; // "llm_enabled"
    bool autoDisableOnError() const; // "llm_auto_disable_on_error", on when absent
    bool translateInlineEnabled() const; // "translate_inline_enabled"
    QString translateTriggers() const; // "translate_triggers", phrase=code entries joined by ","
    bool claudeCodeMode() const; // "claude_code_mode_enabled", on when absent
    bool includeClipboardContext() const; // "include_clipboard_context"
    bool voiceAgentEnabled() const; // "voice_agent_enabled"
    QString voiceAgentWakeWords() const; // "voice_agent_wake_words", phrases joined by ","

    // None for the two command-line providers; else the trimmed stored base URL, or the provider's
    // built-in endpoint when that is empty.
    std::optional<QString> baseURL(LLMProviderKind provider) const;
    static std::optional<QString> defaultBaseURL(LLMProviderKind provider);

    // The provider, task, model, effort and reasoning flag one request runs with.
    LLMTaskSelection taskSelection(LLMProviderKind provider, LLMTask task) const;
    // The same with the model id and effort given in place of the stored ones.
    LLMTaskSelection taskSelection(LLMProviderKind provider, LLMTask task,
                                   const std::optional<QString> &model,
                                   LLMEffortLevel effort) const;

    // The live model list stored for the provider; none when there is none or it does not decode.
    std::optional<QList<LLMModelOption>> liveModels(LLMProviderKind provider) const;
    // Stores the list as JSON data; an empty list writes nothing and keeps what is stored.
    void setLiveModels(const QList<LLMModelOption> &models, LLMProviderKind provider) const;

    // True as soon as one of the three tasks runs on a provider other than Ollama.
    bool anyTaskSendsPromptOffDevice() const;

private:
    LLMProviderKind providerFromText(const QString &text) const;

    SettingsStore *m_store;
};
