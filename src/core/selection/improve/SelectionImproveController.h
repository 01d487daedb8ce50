#pragma once

#include "core/desktop/TextInjector.h"
#include "core/selection/improve/SelectionImproveState.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

class LLMPostProcessing;
class SelectionCapturing;

// The improve assistant: the selection goes to the language model with an instruction to improve
// it, and the answer takes the selection's place. Every outcome is published in `state`, which
// the panel may also set (to idle when it closes). Main thread.
//
// One run at a time: a trigger while a run is under way is ignored, whatever `state` says
// meanwhile, so a closed panel cannot let a second run replace text in the user's document.
class SelectionImproveController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(SelectionImproveState state READ state WRITE setState NOTIFY stateChanged)

public:
    // The user's own instruction, read for every run.
    using PromptProvider = std::function<QString()>;

    // The capture service and the post-processor are shared and must outlive the controller.
    SelectionImproveController(SelectionCapturing &captureService,
                               LLMPostProcessing &llmPostProcessor, TextInjector textInjector,
                               PromptProvider promptProvider, QObject *parent = nullptr);

    SelectionImproveState state() const { return m_state; }
    void setState(const SelectionImproveState &state);
    bool isRunning() const { return m_running; }

    // The instruction sent with the text: the user's prompt trimmed, else the built-in one.
    QString improvementInstruction() const;
    static QString builtInInstruction();

    // Never throws; returns once the outcome is published.
    QCoro::Task<> improveSelection();

Q_SIGNALS:
    void stateChanged();

private:
    void finishRun(const SelectionImproveState &outcome);

    SelectionImproveState m_state;
    SelectionCapturing &m_captureService;
    LLMPostProcessing &m_llmPostProcessor;
    TextInjector m_textInjector;
    PromptProvider m_promptProvider;
    // Set when a run starts, cleared when it publishes its outcome.
    bool m_running = false;
};
