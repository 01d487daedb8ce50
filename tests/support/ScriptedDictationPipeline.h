#pragma once

#include "core/dictation/DictationPipeline.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

// A dictation pipeline for tests of the dictation run: it answers as scripted and writes every
// call into a journal ("startCapture", "transcribe /path", "cleanup text|formal", "inject text").
// Capture, recognition, the language model and the desktop are the business of their own tests.
class ScriptedDictationPipeline : public DictationPipeline
{
public:
    struct Script
    {
        std::optional<AudioCaptureModule::StartFailure> startFailure;
        std::optional<AudioError> stopFailure;
        QString recordingPath = QStringLiteral("/nonexistent/vexlo-recording-TEST.wav");
        QString transcript = QStringLiteral("hallo welt");
        std::exception_ptr transcribeFailure;
        // Without a cleaned text the clean-up gives back what it was given.
        std::optional<CleanupOutcome> cleanupOutcome;
        std::exception_ptr cleanupFailure;
        QString transformResult = QStringLiteral("umgeschrieben");
        std::exception_ptr transformFailure;
        TextInjector::InjectionOutcome injectOutcome =
                TextInjector::InjectionOutcome::accessibility;
        TextInjector::InjectionOutcome replaceOutcome =
                TextInjector::InjectionOutcome::accessibility;
        std::optional<QString> selection;
        bool passwordFieldFocused = false;
        // How long each of these steps takes, so that a test can act while it runs.
        int selectionDelayMs = 0;
        int transcribeDelayMs = 0;
        int cleanupDelayMs = 0;
        int injectDelayMs = 0;
    };

    Script script;

    const QStringList &journal() const { return m_journal; }
    QStringList journalStartingWith(const QString &prefix) const;
    void clearJournal() { m_journal.clear(); }
    int captureStarts() const { return m_journal.count(QStringLiteral("startCapture")); }
    bool isCapturing() const { return m_capturing; }
    // Runs the silence callback the run configured, as a detector would.
    void reportSilence();
    // Cuts the recording short as a vanished sound server would, and tells the run.
    void interruptCapture();

    void configureSilenceDetection(std::function<void()> onSilence) override;
    Status<AudioCaptureModule::StartFailure> startCapture() override;
    Result<QString, AudioError> stopCapture() override;
    void configureCaptureInterruption(std::function<void()> onInterrupted) override;
    std::optional<AudioError> captureInterruption() const override { return m_interruption; }
    QCoro::Task<QString> transcribe(QString wavPath) override;
    QCoro::Task<CleanupOutcome> cleanup(QString text, DictationStyle style) override;
    QCoro::Task<QString> transform(QString text, QString command) override;
    QCoro::Task<TextInjector::InjectionOutcome> inject(QString text) override;
    QCoro::Task<TextInjector::InjectionOutcome> replaceSelection(QString text) override;
    QCoro::Task<std::optional<QString>> selectedText() override;
    // Not in the journal: the run asks it beside the other steps.
    QCoro::Task<bool> isPasswordFieldFocused() override;

private:
    QStringList m_journal;
    std::function<void()> m_onSilence;
    std::function<void()> m_onInterrupted;
    std::optional<AudioError> m_interruption;
    bool m_capturing = false;
};
