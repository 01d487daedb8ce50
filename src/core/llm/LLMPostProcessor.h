#pragma once

#include "core/llm/LLMBackendFactory.h"
#include "core/llm/LLMPostProcessing.h"
#include "models/IntelligenceSettings.h"
#include "models/LLMTask.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class LLMBackend;
class QNetworkAccessManager;

// Where the text tasks meet a language model: the clean-up of a dictation or the voice agent's
// answer (process(), from LLMPostProcessing), command mode's transform of a text, and
// translation. Each request reads the provider of its task, the key, the endpoint
// and the program location afresh, builds a fresh backend, runs the prompt and cleans the answer.
// Nothing is logged or retried and no state survives a request; the caller decides what a failure
// means.
//
// Main thread; requests interleave at their suspension points and do not wait for each other.
class LLMPostProcessor : public LLMPostProcessing
{
public:
    using ExecutableLocator = LLMBackendFactory::ExecutableLocator;

    // network: shared, not owned. The reader and the locator default to the secrets store and
    // the program search of the backend factory; the self-test passes its own.
    LLMPostProcessor(QNetworkAccessManager &network, IntelligenceSettings settings,
                     LLMBackendFactory::KeyReader secretReader = LLMBackendFactory::keychainReader(),
                     ExecutableLocator executableLocator = &LLMBackendFactory::locateExecutable);
    ~LLMPostProcessor() override;

    IntelligenceSettings settings() const override;
    // "voice_agent_wake_words" split and trimmed; the three default words when none is left.
    QStringList configuredWakeWords() const override;
    // The voice-assistant prompt, asking for an answer in the interface language in effect now.
    QString buildAgentPrompt(const QString &request, const std::optional<QString> &customVocabulary,
                             const std::optional<QString> &clipboardContext,
                             const std::optional<QString> &currentWindowContext) const override;

    // Runs the prompt on the provider of the task and gives its cleaned answer. Throws
    // LLMError::providerNotAvailable when the provider is not set up, the backend's error
    // unchanged, and LLMError::emptyResponse when nothing is left of the answer.
    QCoro::Task<QString> runCurrentProvider(QString prompt, LLMTask task) override;

    // Applies an instruction to a text (command mode, improving a selection) on the improve
    // provider. A blank text or command throws LLMError::emptyResponse without a request.
    QCoro::Task<QString> transform(QString text, QString command) override;
    // Translates into the named language ("Englisch") on the improve provider. A blank text or
    // name throws LLMError::emptyResponse without a request.
    QCoro::Task<QString> translateText(QString text, QString languageDisplayName);

    // A fresh backend for the provider from the settings, key and program of this moment, as
    // every request builds one. Throws the factory's errors.
    QCoro::Task<std::unique_ptr<LLMBackend>> makeBackend(LLMProviderKind provider) const;

private:
    QNetworkAccessManager *m_network;
    IntelligenceSettings m_settings;
    LLMBackendFactory::KeyReader m_secretReader;
    ExecutableLocator m_executableLocator;
};
