/*
 * Plays back the values in script for each step of a dictation, with the journal recording the
 * order of steps. A step typically notes its call, waits for its scripted delay, then throws the
 * scripted failure or returns the scripted result. Because script is read after the wait, a test
 * can still change the outcome while a step is running.
 */
#include "ScriptedDictationPipeline.h"

#include "support/RawValue.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {

// With zero or less no timer is awaited, so the step does not wait on the event loop.
QCoro::Task<> pause(int milliseconds)
{
    if (milliseconds > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
}

} // namespace

QStringList ScriptedDictationPipeline::journalStartingWith(const QString &prefix) const
{
    QStringList lines;
    for (const QString &line : m_journal) {
        if (line.startsWith(prefix))
            lines.append(line);
    }
    return lines;
}

void ScriptedDictationPipeline::reportSilence()
{
    if (m_onSilence)
        m_onSilence();
}

void ScriptedDictationPipeline::configureSilenceDetection(std::function<void()> onSilence)
{
    m_journal.append(QStringLiteral("configureSilenceDetection"));
    m_onSilence = std::move(onSilence);
}

void ScriptedDictationPipeline::configureCaptureInterruption(std::function<void()> onInterrupted)
{
    m_onInterrupted = std::move(onInterrupted);
}

void ScriptedDictationPipeline::interruptCapture()
{
    // Set before the callback runs, so that the run can already read captureInterruption() from
    // inside it.
    m_interruption = AudioError::soundServerLost();
    if (m_onInterrupted)
        m_onInterrupted();
}

Status<AudioCaptureModule::StartFailure> ScriptedDictationPipeline::startCapture()
{
    m_journal.append(QStringLiteral("startCapture"));
    // An interruption belongs to one recording; a new start clears it, even when that start then
    // fails.
    m_interruption.reset();
    // A failed start is already in the journal and counts in captureStarts(), but does not turn
    // isCapturing() on.
    if (script.startFailure)
        return Status<AudioCaptureModule::StartFailure>::failure(*script.startFailure);
    m_capturing = true;
    return {};
}

Result<QString, AudioError> ScriptedDictationPipeline::stopCapture()
{
    m_journal.append(QStringLiteral("stopCapture"));
    // Capture counts as ended even when the stop reports a failure.
    m_capturing = false;
    if (script.stopFailure)
        return Result<QString, AudioError>::failure(*script.stopFailure);
    return script.recordingPath;
}

QCoro::Task<QString> ScriptedDictationPipeline::transcribe(QString wavPath)
{
    m_journal.append(QStringLiteral("transcribe ") + wavPath);
    co_await pause(script.transcribeDelayMs);
    // Checked after the delay, so a failure arrives as late as a transcript would.
    if (script.transcribeFailure)
        std::rethrow_exception(script.transcribeFailure);
    co_return script.transcript;
}

QCoro::Task<CleanupOutcome> ScriptedDictationPipeline::cleanup(QString text, DictationStyle style)
{
    // Both values go into one arg() call, so a "%2" inside the dictated text stays as it is.
    m_journal.append(QStringLiteral("cleanup %1|%2").arg(text, rawValue(style)));
    co_await pause(script.cleanupDelayMs);
    if (script.cleanupFailure)
        std::rethrow_exception(script.cleanupFailure);
    co_return script.cleanupOutcome.value_or(CleanupOutcome::cleaned(text));
}

QCoro::Task<QString> ScriptedDictationPipeline::transform(QString text, QString command)
{
    m_journal.append(QStringLiteral("transform %1|%2").arg(text, command));
    if (script.transformFailure)
        std::rethrow_exception(script.transformFailure);
    co_return script.transformResult;
}

QCoro::Task<TextInjector::InjectionOutcome> ScriptedDictationPipeline::inject(QString text)
{
    m_journal.append(QStringLiteral("inject ") + text);
    co_await pause(script.injectDelayMs);
    co_return script.injectOutcome;
}

QCoro::Task<TextInjector::InjectionOutcome> ScriptedDictationPipeline::replaceSelection(QString text)
{
    m_journal.append(QStringLiteral("replaceSelection ") + text);
    co_return script.replaceOutcome;
}

QCoro::Task<std::optional<QString>> ScriptedDictationPipeline::selectedText()
{
    m_journal.append(QStringLiteral("selectedText"));
    co_await pause(script.selectionDelayMs);
    co_return script.selection;
}

QCoro::Task<bool> ScriptedDictationPipeline::isPasswordFieldFocused()
{
    co_return script.passwordFieldFocused;
}
