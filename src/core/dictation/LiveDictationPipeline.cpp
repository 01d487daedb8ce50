/*
 * Connects the steps of a dictation to the services that carry them out: capture, transcription,
 * clean-up or transformation by the language model, and insertion into the focused application.
 * Most methods pass their arguments straight on. The clean-up adds something of its own: it
 * gathers the target context, the vocabulary, the clipboard text and the window description first,
 * then hands them over with the transcript in one call. The services held by reference belong to
 * the caller and must outlive this object, while the settings objects and the text injector are
 * held as members.
 */
#include "core/dictation/LiveDictationPipeline.h"

#include "core/desktop/ClaudeCodeDetector.h"
#include "core/llm/LLMPostProcessing.h"
#include "core/stt/STTPipeline.h"
#include "core/text/DictionaryStore.h"
#include "permissions/ActiveApplicationReading.h"
#include "support/Text.h"

namespace {

std::optional<QString> plainText(const ClipboardContents &contents)
{
    // The order is the preference: the first format on offer wins, even if its data is empty, and
    // the later ones are not tried. All three are decoded as UTF-8.
    for (const QString &format : {QStringLiteral("text/plain;charset=utf-8"),
                                  QStringLiteral("text/plain"), QStringLiteral("UTF8_STRING")}) {
        if (contents.hasFormat(format))
            return QString::fromUtf8(contents.data(format));
    }
    // No text format at all, for example when only an image was copied.
    return std::nullopt;
}

} // namespace

LiveDictationPipeline::LiveDictationPipeline(
        SpeechSettings speechSettings, DictationSettings dictationSettings,
        IntelligenceSettings intelligenceSettings, AudioCaptureModule &audioCapture,
        STTPipeline &sttPipeline, LLMPostProcessing &llmPostProcessor, TextInjector textInjector,
        DictionaryStore &dictionaryStore, const ActiveApplicationReading &activeApp)
    : m_speechSettings(speechSettings), m_dictationSettings(dictationSettings),
      m_intelligenceSettings(intelligenceSettings), m_audioCapture(audioCapture),
      m_sttPipeline(sttPipeline), m_llmPostProcessor(llmPostProcessor),
      m_textInjector(std::move(textInjector)), m_dictionaryStore(dictionaryStore),
      m_activeApp(activeApp)
{ }

void LiveDictationPipeline::configureSilenceDetection(std::function<void()> onSilence)
{
    // The settings are read on each call, so a changed threshold or timeout takes effect the next
    // time this runs.
    const auto threshold = float(m_speechSettings.silenceThreshold());
    const double timeout = m_speechSettings.silenceTimeout();
    const bool useSilero = m_speechSettings.vadProvider() == QLatin1String("silero");
    // Both detectors get the same values, including the flag that says whether "silero" is the
    // chosen provider. The callback is copied into both, so it must not be moved into the first
    // call: the second would then get an empty function.
    m_audioCapture.rmsDetector().configure(threshold, timeout, useSilero, onSilence);
    m_audioCapture.sileroDetector().configure(threshold, timeout, useSilero, onSilence);
}

void LiveDictationPipeline::configureCaptureInterruption(std::function<void()> onInterrupted)
{
    m_audioCapture.setInterruptionHandler(std::move(onInterrupted));
}

std::optional<AudioError> LiveDictationPipeline::captureInterruption() const
{
    return m_audioCapture.interruption();
}

Status<AudioCaptureModule::StartFailure> LiveDictationPipeline::startCapture()
{
    return m_audioCapture.start();
}

Result<QString, AudioError> LiveDictationPipeline::stopCapture()
{
    return m_audioCapture.stop();
}

QCoro::Task<QString> LiveDictationPipeline::transcribe(QString wavPath)
{
    co_return co_await m_sttPipeline.transcribe(wavPath);
}

QCoro::Task<CleanupOutcome> LiveDictationPipeline::cleanup(QString text, DictationStyle style)
{
    // The context is collected before the await, so it describes the desktop as it was when the
    // clean-up began. As locals of the coroutine these values stay alive until the awaited call
    // has ended.
    const CleanupLevel level = m_dictationSettings.cleanupLevel();
    const LLMTargetContext target = resolveTargetContext();
    const QString vocabulary = m_dictionaryStore.llmVocabularyContext();
    const std::optional<QString> clipboard = clipboardContext();
    const QString window = currentWindowContext();
    co_return co_await m_llmPostProcessor.process(text, style, level, target, vocabulary, clipboard,
                                                  window);
}

QCoro::Task<QString> LiveDictationPipeline::transform(QString text, QString command)
{
    co_return co_await m_llmPostProcessor.transform(text, command);
}

QCoro::Task<TextInjector::InjectionOutcome> LiveDictationPipeline::inject(QString text)
{
    co_return co_await m_textInjector.inject(text);
}

QCoro::Task<TextInjector::InjectionOutcome> LiveDictationPipeline::replaceSelection(QString text)
{
    co_return co_await m_textInjector.replaceSelection(text);
}

QCoro::Task<std::optional<QString>> LiveDictationPipeline::selectedText()
{
    co_return co_await m_textInjector.selectedText();
}

QCoro::Task<bool> LiveDictationPipeline::isPasswordFieldFocused()
{
    co_return co_await m_textInjector.isPasswordFieldFocused();
}

LLMTargetContext LiveDictationPipeline::resolveTargetContext() const
{
    // With the setting off the detector is not asked at all, whatever application is in front.
    if (!m_intelligenceSettings.claudeCodeMode())
        return LLMTargetContext::general;
    return ClaudeCodeDetector::isClaudeCodeActive(m_activeApp) ? LLMTargetContext::claudeCode
                                                               : LLMTargetContext::general;
}

std::optional<QString> LiveDictationPipeline::clipboardContext() const
{
    // Checked first, so the clipboard is not even read while the setting is off.
    if (!m_intelligenceSettings.includeClipboardContext())
        return std::nullopt;
    // The secret check and the text extraction use this one copy, so both judge the same contents.
    const ClipboardContents contents = m_textInjector.host()->clipboardContents();
    // A secret on the clipboard never goes into a prompt.
    if (TextInjector::isMarkedSecret(contents))
        return std::nullopt;
    // A clipboard without a text format becomes an empty string here and leaves by the same exit
    // as blank text. Trimming comes before the cut, so leading blanks don't use up the limit: 50
    // spaces followed by 3000 letters give the first 2000 letters.
    const QString text = plainText(contents).value_or(QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return Text::leadingCharacters(text, clipboardContextLimit);
}

QString LiveDictationPipeline::currentWindowContext() const
{
    // One snapshot feeds both lines, so name and identifier belong to the same application. With
    // neither known the result is an empty string, with both known two lines without a trailing
    // line break.
    const ActiveApplicationSnapshot snapshot = m_activeApp.current();
    QStringList lines;
    if (snapshot.localizedName)
        lines.append(QStringLiteral("App: ") + *snapshot.localizedName);
    if (snapshot.bundleIdentifier)
        lines.append(QStringLiteral("Bundle-ID: ") + *snapshot.bundleIdentifier);
    return lines.join(QLatin1Char('\n'));
}
