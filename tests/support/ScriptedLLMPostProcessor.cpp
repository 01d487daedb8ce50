/*
 * Records each prompt or transform and then answers from one shared script: a set failure wins
 * over the answer for both kinds of call. Wake words are read from the settings at each call, so a
 * changed setting takes effect at once.
 */
#include "ScriptedLLMPostProcessor.h"

ScriptedLLMPostProcessor::ScriptedLLMPostProcessor(SettingsStore &store) : m_settings(store) { }

void ScriptedLLMPostProcessor::setAnswer(const QString &answer)
{
    // Also ends a failure set earlier; otherwise the new answer would never be reached.
    m_answer = answer;
    m_failure.reset();
}

void ScriptedLLMPostProcessor::setFailure(const QString &message)
{
    m_failure = message;
}

QString ScriptedLLMPostProcessor::agentPrompt(const QString &request, const QString &vocabulary,
                                              const QString &clipboard, const QString &window)
{
    return QStringLiteral("AGENT request=[%1] vocabulary=[%2] clipboard=[%3] window=[%4]")
            .arg(request, vocabulary, clipboard, window);
}

QStringList ScriptedLLMPostProcessor::configuredWakeWords() const
{
    QStringList words;
    // Blank pieces are dropped and the rest trimmed: "Quib, ,Arvo " gives "Quib" and "Arvo".
    for (const QString &piece : m_settings.voiceAgentWakeWords().split(QLatin1Char(','))) {
        if (!piece.trimmed().isEmpty())
            words.append(piece.trimmed());
    }
    if (words.isEmpty())
        words = {QStringLiteral("Hey Arvo"), QStringLiteral("Hey Quib"), QStringLiteral("Quib")};
    return words;
}

QString ScriptedLLMPostProcessor::buildAgentPrompt(
        const QString &request, const std::optional<QString> &customVocabulary,
        const std::optional<QString> &clipboardContext,
        const std::optional<QString> &currentWindowContext) const
{
    return agentPrompt(request, customVocabulary.value_or(QStringLiteral("<none>")),
                       clipboardContext.value_or(QStringLiteral("<none>")),
                       currentWindowContext.value_or(QStringLiteral("<none>")));
}

QCoro::Task<QString> ScriptedLLMPostProcessor::runCurrentProvider(QString prompt, LLMTask task)
{
    // Recorded before the failure check, so runs() includes the runs that throw.
    m_runs.append({prompt, task});
    if (m_failure)
        throw TextError(*m_failure);
    co_return m_answer;
}

QCoro::Task<QString> ScriptedLLMPostProcessor::transform(QString text, QString command)
{
    m_transforms.append(text + QLatin1Char('|') + command);
    if (m_failure)
        throw TextError(*m_failure);
    co_return m_answer;
}
