#pragma once

#include "core/dictation/DictationPipeline.h"
#include "core/llm/LLMTargetContext.h"
#include "models/DictationSettings.h"
#include "models/IntelligenceSettings.h"
#include "models/SpeechSettings.h"

class ActiveApplicationReading;
class DictionaryStore;
class LLMPostProcessing;
class STTPipeline;

// The dictation pipeline over the real services. It keeps no state: each clean-up reads the
// settings, the dictionary, the clipboard and the frontmost application afresh.
class LiveDictationPipeline : public DictationPipeline
{
public:
    // How much of the clipboard the prompt gets, in characters.
    static constexpr qsizetype clipboardContextLimit = 2000;

    LiveDictationPipeline(SpeechSettings speechSettings, DictationSettings dictationSettings,
                          IntelligenceSettings intelligenceSettings,
                          AudioCaptureModule &audioCapture, STTPipeline &sttPipeline,
                          LLMPostProcessing &llmPostProcessor, TextInjector textInjector,
                          DictionaryStore &dictionaryStore,
                          const ActiveApplicationReading &activeApp);

    void configureSilenceDetection(std::function<void()> onSilence) override;
    void configureCaptureInterruption(std::function<void()> onInterrupted) override;
    Status<AudioCaptureModule::StartFailure> startCapture() override;
    Result<QString, AudioError> stopCapture() override;
    std::optional<AudioError> captureInterruption() const override;

    QCoro::Task<QString> transcribe(QString wavPath) override;
    QCoro::Task<CleanupOutcome> cleanup(QString text, DictationStyle style) override;
    QCoro::Task<QString> transform(QString text, QString command) override;

    QCoro::Task<TextInjector::InjectionOutcome> inject(QString text) override;
    QCoro::Task<TextInjector::InjectionOutcome> replaceSelection(QString text) override;
    QCoro::Task<std::optional<QString>> selectedText() override;
    QCoro::Task<bool> isPasswordFieldFocused() override;

    // The context the clean-up prompt gets, as gathered now.
    LLMTargetContext resolveTargetContext() const;
    // The clipboard's text, trimmed and cut to the limit; none when the setting is off, the text
    // is blank, or a password manager marked the clipboard as secret.
    std::optional<QString> clipboardContext() const;
    // "App: <name>" and "Bundle-ID: <id>", each line only when known.
    QString currentWindowContext() const;

private:
    SpeechSettings m_speechSettings;
    DictationSettings m_dictationSettings;
    IntelligenceSettings m_intelligenceSettings;
    AudioCaptureModule &m_audioCapture;
    STTPipeline &m_sttPipeline;
    LLMPostProcessing &m_llmPostProcessor;
    TextInjector m_textInjector;
    DictionaryStore &m_dictionaryStore;
    const ActiveApplicationReading &m_activeApp;
};
