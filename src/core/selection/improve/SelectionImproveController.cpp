/*
 * Runs the improve assistant as one coroutine: capture the selection, have the model rewrite it,
 * compare, then put the answer in its place. Each step goes through SelectionSteps::attempt, so a
 * thrown failure comes back as display text and ends the run in an error state. m_running, not the
 * published state, guards against a second run, and every ending with the controller still alive
 * passes through finishRun, which releases that guard.
 */
#include "core/selection/improve/SelectionImproveController.h"

#include "core/llm/LLMPostProcessing.h"
#include "core/selection/SelectionCapturing.h"
#include "core/selection/SelectionSteps.h"
#include "models/LLMError.h"

#include <QPointer>

SelectionImproveController::SelectionImproveController(SelectionCapturing &captureService,
                                                       LLMPostProcessing &llmPostProcessor,
                                                       TextInjector textInjector,
                                                       PromptProvider promptProvider,
                                                       QObject *parent)
    : QObject(parent), m_captureService(captureService), m_llmPostProcessor(llmPostProcessor),
      m_textInjector(std::move(textInjector)), m_promptProvider(std::move(promptProvider))
{ }

void SelectionImproveController::setState(const SelectionImproveState &state)
{
    // An equal state emits nothing, so a binding that writes the same value back does not loop.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

QString SelectionImproveController::improvementInstruction() const
{
    // A missing provider and a prompt of nothing but white space both lead to the built-in
    // instruction.
    const QString prompt = m_promptProvider ? m_promptProvider().trimmed() : QString();
    return prompt.isEmpty() ? builtInInstruction() : prompt;
}

QString SelectionImproveController::builtInInstruction()
{
    return QStringLiteral(
            "Verbessere diesen Text. Behalte die Sprache des Originals exakt bei (deutscher Text "
            "bleibt deutsch, englischer bleibt englisch \u2014 nicht übersetzen). Erhalte die "
            "Bedeutung, den Ton und die Aussage vollständig. Verbessere nur Klarheit, Grammatik, "
            "Rechtschreibung, Zeichensetzung und Lesefluss. Mach den Text präziser und flüssiger, "
            "aber erfinde keine neuen Inhalte, Fakten oder Aussagen, die nicht im Original "
            "stehen. Behalte Eigennamen, Zahlen, Code-Bezeichner, Dateinamen, URLs und "
            "E-Mail-Adressen unverändert. Schreib keinen KI-Slop: keine Marketing-Wörter, keine "
            "Floskeln, keine Em-Dashes. Wenn der Text bereits gut ist, ändere so wenig wie "
            "möglich.");
}

QCoro::Task<> SelectionImproveController::improveSelection()
{
    // No co_await lies between this test and setting the flag, so a second call on the same thread
    // cannot slip in between.
    if (m_running)
        co_return;
    m_running = true;
    // The controller may be destroyed while a step is suspended. After every co_await this pointer
    // is tested before any member is touched.
    const QPointer<SelectionImproveController> self(this);
    setState(SelectionImproveState::capturing());

    const Result<QString, QString> captured =
            co_await SelectionSteps::attempt(m_captureService.captureSelectedText());
    if (!self)
        co_return;
    if (!captured)
        co_return finishRun(SelectionImproveState::error(captured.error()));

    setState(SelectionImproveState::improving());
    // Read after the capture, so a prompt edited while the capture was pending still counts for
    // this run.
    const QString instruction = improvementInstruction();
    const Result<QString, QString> answer = co_await SelectionSteps::attempt(
            m_llmPostProcessor.transform(captured.value(), instruction));
    if (!self)
        co_return;
    if (!answer)
        co_return finishRun(SelectionImproveState::error(answer.error()));

    // Trimmed first, so an answer of only line breaks counts as empty and never overwrites the
    // selection.
    const QString improved = answer.value().trimmed();
    if (improved.isEmpty())
        co_return finishRun(SelectionImproveState::error(LLMError::emptyResponse().userText()));
    // Canonically equivalent texts are the same text: a decomposed "ü" is no improvement.
    if (captured.value().trimmed().normalized(QString::NormalizationForm_C)
        == improved.normalized(QString::NormalizationForm_C))
        co_return finishRun(SelectionImproveState::unchanged());

    // The copy lives in the coroutine's frame and stays valid during the replacement even if the
    // controller, and m_textInjector with it, is destroyed.
    const TextInjector injector = m_textInjector;
    const Result<TextInjector::InjectionOutcome, QString> outcome =
            co_await SelectionSteps::attempt(injector.replaceSelection(improved));
    if (!self)
        co_return;
    if (!outcome)
        co_return finishRun(SelectionImproveState::error(outcome.error()));
    // Pasted without accessibility, the selection may still be there and the answer stays on the
    // clipboard: say so instead of reporting a replacement.
    if (outcome.value() == TextInjector::InjectionOutcome::pasteWithoutAccessibility)
        co_return finishRun(SelectionImproveState::error(QStringLiteral(
                "Accessibility fehlt. Paste wurde versucht, Ergebnis bleibt im Clipboard.")));
    // Keeps both texts, the captured one and the trimmed answer that replaced it.
    finishRun(SelectionImproveState::replaced({captured.value(), improved}));
}

void SelectionImproveController::finishRun(const SelectionImproveState &outcome)
{
    // Cleared first, so that whoever follows the outcome can start the next run at once.
    m_running = false;
    // Published even if the state was set to idle during the run.
    setState(outcome);
}
