#pragma once

#include "app/windows/SelectionPanel.h"
#include "core/selection/improve/SelectionImproveState.h"

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

class SelectionImproveController;

// How long an outcome of the improve assistant stays on screen.
struct SelectionImproveDismissDelays
{
    std::chrono::milliseconds replaced{10000};
    std::chrono::milliseconds error{3200};
    std::chrono::milliseconds unchanged{2400};
};

// The improve assistant's floating panel: progress and outcome of improving the selection,
// taller when the before or after text is long, following the controller's state while on
// screen, and closing itself a while after each outcome. Main thread.
class SelectionImprovePanel : public SelectionPanel
{
    Q_OBJECT
public:
    static constexpr qreal compactPanelHeight = 244;
    static constexpr qreal expandedPanelHeight = 408;

    using DismissDelays = SelectionImproveDismissDelays;

    explicit SelectionImprovePanel(SelectionImproveController &controller,
                                   DismissDelays delays = {}, QObject *parent = nullptr);
    ~SelectionImprovePanel() override;

    static QUrl viewUrl();

    // More than 120 characters, or two line feeds or more (a CR LF pair is no line feed).
    static bool isLong(const QString &text);
    static qreal heightFor(const SelectionImproveState &state);

    // Starts another run and leaves its outcome to the state (the view's retry).
    Q_INVOKABLE void retry();

    bool isDismissPending() const { return m_dismissTask != nullptr; }
    SelectionImproveController &controller() const { return m_controller; }

protected:
    qreal currentHeight() const override;
    QUrl view() const override { return viewUrl(); }
    QVariantMap viewProperties() const override;
    QMetaObject::Connection subscribe() override;
    void resetAssistant() override;
    void willShow() override { cancelDismiss(); }
    void willHide() override { cancelDismiss(); }

private:
    struct DismissTask;

    void deliver(const SelectionImproveState &state);
    void handle(const SelectionImproveState &state);
    void scheduleDismiss(std::chrono::milliseconds after);
    void cancelDismiss();

    SelectionImproveController &m_controller;
    const DismissDelays m_delays;
    std::unique_ptr<DismissTask> m_dismissTask;
};
