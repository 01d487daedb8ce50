#include "core/selection/improve/SelectionImproveController.h"

#include "core/llm/LLMPostProcessing.h"
#include "core/selection/SelectionCapturing.h"
#include "models/LLMError.h"
#include "support/Error.h"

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
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

QString SelectionImproveController::improvementInstruction() const
{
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
    if (m_running)
        co_return;
    m_running = true;
    const QPointer<SelectionImproveController> self(this);
    setState(SelectionImproveState::capturing());

    QString captured;
    std::optional<QString> failure;
    try {
        captured = co_await m_captureService.captureSelectedText();
    } catch (...) {
        failure = Errors::userText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        finishRun(SelectionImproveState::error(*failure));
        co_return;
    }

    setState(SelectionImproveState::improving());
    QString answer;
    try {
        answer = co_await m_llmPostProcessor.transform(captured, improvementInstruction());
    } catch (...) {
        failure = Errors::userText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        finishRun(SelectionImproveState::error(*failure));
        co_return;
    }

    const QString improved = answer.trimmed();
    if (improved.isEmpty()) {
        finishRun(SelectionImproveState::error(LLMError::emptyResponse().userText()));
        co_return;
    }
    // Canonically equivalent texts are the same text: a decomposed "ü" is no improvement.
    if (captured.trimmed().normalized(QString::NormalizationForm_C)
        == improved.normalized(QString::NormalizationForm_C)) {
        finishRun(SelectionImproveState::unchanged());
        co_return;
    }

    const TextInjector injector = m_textInjector;
    const TextInjector::InjectionOutcome outcome = co_await injector.replaceSelection(improved);
    if (!self)
        co_return;
    // Pasted without accessibility, the selection may still be there and the answer stays on the
    // clipboard: say so instead of reporting a replacement.
    if (outcome == TextInjector::InjectionOutcome::pasteWithoutAccessibility) {
        finishRun(SelectionImproveState::error(QStringLiteral(
                "Accessibility fehlt. Paste wurde versucht, Ergebnis bleibt im Clipboard.")));
        co_return;
    }
    finishRun(SelectionImproveState::replaced({captured, improved}));
}

void SelectionImproveController::finishRun(const SelectionImproveState &outcome)
{
    // Cleared first, so that whoever follows the outcome can start the next run at once.
    m_running = false;
    setState(outcome);
}
