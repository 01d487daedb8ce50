/*
 * Carries one translation from capture through language detection to the translation service, in a
 * single coroutine that publishes each stage through setState. Failures at any stage become an
 * error state, and all outcomes go through finishRun, which also opens the way for the next run.
 * Whether a run is under way is kept apart from the published state, because that state can also
 * be set from outside while the coroutine is suspended.
 */
#include "core/selection/translate/SelectionTranslateController.h"

#include "core/selection/SelectionCapturing.h"
#include "core/selection/SelectionLanguageDetecting.h"
#include "core/selection/SelectionSteps.h"
#include "core/translation/TranslateIntent.h"
#include "core/translation/Translating.h"

#include <QLocale>
#include <QPointer>

SelectionTranslateController::SelectionTranslateController(
        SelectionCapturing &captureService, const SelectionLanguageDetecting &languageDetector,
        Translating &translateService, const LanguageNames &languageNames,
        TargetLanguageProvider targetLanguageProvider, ClipboardWriter clipboardWriter,
        QObject *parent)
    : QObject(parent), m_captureService(captureService), m_languageDetector(languageDetector),
      m_translateService(translateService), m_languageNames(languageNames),
      m_targetLanguageProvider(std::move(targetLanguageProvider)),
      m_clipboardWriter(std::move(clipboardWriter))
{ }

void SelectionTranslateController::setState(const SelectionTranslateState &state)
{
    // Setting an equal state emits nothing. The same error in two successive runs is still
    // notified twice, since the capturing state comes between them.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

QString SelectionTranslateController::targetLanguage() const
{
    // Calling an empty std::function would throw, so a missing provider counts as no configured
    // language and ends in the same "de" as a code that normalises to nothing.
    const std::optional<QString> configured =
            m_targetLanguageProvider ? std::optional(m_targetLanguageProvider()) : std::nullopt;
    return SelectionLanguageDetecting::normalizedLanguageCode(configured)
            .value_or(QStringLiteral("de"));
}

QCoro::Task<> SelectionTranslateController::translateSelection()
{
    if (m_running)
        co_return;
    m_running = true;
    // The controller may be destroyed while the coroutine is suspended, and the frame would then
    // resume with a dangling this. So self is checked after each co_await, before any member is
    // touched.
    const QPointer<SelectionTranslateController> self(this);
    setState(SelectionTranslateState::capturing());

    const Result<QString, QString> captured =
            co_await SelectionSteps::attempt(m_captureService.captureSelectedText());
    if (!self)
        co_return;
    if (!captured)
        co_return finishRun(SelectionTranslateState::error(captured.error()));

    // Read after the capture and kept for the rest of the run, so that the comparison, the request
    // and the preview use one target even if the setting changes meanwhile.
    const QString target = targetLanguage();
    // Normalised like the target, so that regional variants compare equal: "de-DE" against "de"
    // ends the run without a request. An empty optional is unequal to any string, so an undetected
    // language passes the check below.
    const std::optional<QString> source = SelectionLanguageDetecting::normalizedLanguageCode(
            m_languageDetector.detectLanguageCode(captured.value()));
    // The language named as the system names it, whatever the interface language is.
    if (source == target)
        co_return finishRun(SelectionTranslateState::error(
                QStringLiteral("Text ist schon ")
                + TranslateIntent::displayName(target, QLocale::system(), m_languageNames)
                + QLatin1Char('.')));

    // A text whose language was not told is always sent.
    setState(SelectionTranslateState::translating(source, target));
    const Result<QString, QString> translated = co_await SelectionSteps::attempt(
            m_translateService.translate(captured.value(), target));
    if (!self)
        co_return;
    if (!translated)
        co_return finishRun(SelectionTranslateState::error(translated.error()));
    finishRun(SelectionTranslateState::preview(
            {captured.value(), translated.value(), source, target}));
}

void SelectionTranslateController::copyTranslation()
{
    // Outside preview the translated text is empty, and writing it would wipe the user's
    // clipboard.
    if (m_state.kind() != SelectionTranslateState::Kind::preview || !m_clipboardWriter)
        return;
    m_clipboardWriter(m_state.translatedText());
}

void SelectionTranslateController::finishRun(const SelectionTranslateState &outcome)
{
    // Cleared first, so that whoever follows the outcome can start the next run at once.
    m_running = false;
    setState(outcome);
}
