#pragma once

#include "core/llm/LLMPostProcessing.h"
#include "models/IntelligenceSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The language-model service for tests of the code that drives it: it records every prompt it is
// asked to run and answers as scripted, like a provider would, without any network.
//
// Its agent prompt is a marker line carrying the request and the three contexts; the wake words
// are "voice_agent_wake_words" split at commas, or the built-in three when that leaves none.
class ScriptedLLMPostProcessor : public LLMPostProcessing
{
public:
    struct Run
    {
        QString prompt;
        LLMTask task;
    };

    explicit ScriptedLLMPostProcessor(SettingsStore &store);

    void setAnswer(const QString &answer); // default: "cleaned"
    void setFailure(const QString &message); // every run throws a TextError with it
    QList<Run> runs() const { return m_runs; }
    QStringList transforms() const { return m_transforms; } // "text|command"

    static QString agentPrompt(const QString &request, const QString &vocabulary,
                               const QString &clipboard, const QString &window);

    IntelligenceSettings settings() const override { return m_settings; }
    QStringList configuredWakeWords() const override;
    QString buildAgentPrompt(const QString &request, const std::optional<QString> &customVocabulary,
                             const std::optional<QString> &clipboardContext,
                             const std::optional<QString> &currentWindowContext) const override;
    QCoro::Task<QString> runCurrentProvider(QString prompt, LLMTask task) override;
    QCoro::Task<QString> transform(QString text, QString command) override;

private:
    IntelligenceSettings m_settings;
    QString m_answer = QStringLiteral("cleaned");
    std::optional<QString> m_failure;
    QList<Run> m_runs;
    QStringList m_transforms;
};
