/*
 * Acts as a recogniser whose results are set beforehand, with separate failures for transcribing
 * and for prewarming. Each journal line starts with the instance's name, so instances sharing a
 * journal show the order of calls between them.
 */
#include "ScriptedSTTBackend.h"

#include "support/Error.h"

#include <QFileInfo>

#include <qcoro/qcorotimer.h>

#include <chrono>

// The default transcript is built from m_name, because the name argument has been moved from by
// then.
ScriptedSTTBackend::ScriptedSTTBackend(QString name, Journal journal)
    : m_name(std::move(name)), m_journal(std::move(journal)),
      m_transcript(m_name + QStringLiteral(" text"))
{ }

void ScriptedSTTBackend::setTranscript(const QString &text)
{
    m_transcript = text;
    m_failure.reset();
}

void ScriptedSTTBackend::setFailure(const QString &message)
{
    m_failure = message;
}

void ScriptedSTTBackend::setPrewarmFailure(const QString &message)
{
    m_prewarmFailure = message;
}

void ScriptedSTTBackend::setPrewarmDelayMs(int milliseconds)
{
    m_prewarmDelayMs = milliseconds;
}

void ScriptedSTTBackend::setPrewarmEvents(const QList<ParakeetModelLoadEvent> &events)
{
    m_prewarmEvents = events;
}

QCoro::Task<QString> ScriptedSTTBackend::transcribe(QString wavPath)
{
    m_journal->append(m_name + QStringLiteral(" transcribe"));
    m_lastRecording = wavPath;
    // Noted during the call, since the caller may delete the recording afterwards.
    m_recordingExisted = QFileInfo::exists(wavPath);
    if (m_failure)
        throw TextError(*m_failure);
    co_return QString(m_transcript); // a copy: g++ 12 would move the member out
}

QCoro::Task<> ScriptedSTTBackend::evict()
{
    m_journal->append(m_name + QStringLiteral(" evict"));
    co_return;
}

QCoro::Task<> ScriptedSTTBackend::prewarm(ParakeetModelLoadCallback onProgress)
{
    m_journal->append(m_name + QStringLiteral(" prewarm"));
    if (m_prewarmDelayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(m_prewarmDelayMs));
    // Events are sent after the delay and before a failure, so a failing load can still report
    // progress. The callback may be empty.
    if (onProgress) {
        for (const ParakeetModelLoadEvent &event : std::as_const(m_prewarmEvents))
            onProgress(event);
    }
    // A failed prewarm leaves "parakeet prewarm" in the journal without a "parakeet loaded" after
    // it.
    if (m_prewarmFailure)
        throw TextError(*m_prewarmFailure);
    m_journal->append(m_name + QStringLiteral(" loaded"));
}
