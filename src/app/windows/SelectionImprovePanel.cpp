/*
 * Sizes the improve panel from the controller's state and runs the timer that closes it. A state
 * handed over by followState() reaches deliver(), which updates the host's height and then calls
 * handle(): an outcome schedules a dismissal, while idle or a running step cancels it. When the
 * time is up the timer calls hide(), which cancels the dismissal, ends the subscription and resets
 * the controller. At most one dismissal is pending, owned by m_dismissTask.
 */
#include "app/windows/SelectionImprovePanel.h"

#include "core/selection/improve/SelectionImproveController.h"
#include "hotkey/MainThreadTask.h"

// A single-shot timer that checks its own flag before it hides: a cancelled one never hides,
// even when its time was already up.
struct SelectionImprovePanel::DismissTask
{
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
    std::unique_ptr<QTimer> timer = std::make_unique<QTimer>();

    ~DismissTask()
    {
        *cancelled = true;
        // Possibly from within its own timeout.
        timer->stop();
        // hide() can reach this destructor from inside the timeout signal, so the timer must
        // outlive the emission. release() gives up ownership first, and the event loop deletes it
        // later.
        timer.release()->deleteLater();
    }
};

SelectionImprovePanel::SelectionImprovePanel(SelectionImproveController &controller,
                                             DismissDelays delays, QObject *parent)
    : SelectionPanel(parent), m_controller(controller), m_delays(delays)
{ }

// Defined here because the unique_ptr needs the complete DismissTask to destroy it, and the header
// only declares that type.
SelectionImprovePanel::~SelectionImprovePanel() = default;

QUrl SelectionImprovePanel::viewUrl()
{
    return QUrl(QStringLiteral("qrc:/Vexlo/overlays/SelectionImproveView.qml"));
}

bool SelectionImprovePanel::isLong(const QString &text)
{
    return isLongText(text, 120);
}

qreal SelectionImprovePanel::heightFor(const SelectionImproveState &state)
{
    // One long text is enough: a 121-character original with a short improved text gives 408. In
    // the other states the panel keeps 244.
    if (state.kind() == SelectionImproveState::Kind::replaced
        && (isLong(state.originalText()) || isLong(state.improvedText())))
        return expandedPanelHeight;
    return compactPanelHeight;
}

qreal SelectionImprovePanel::currentHeight() const
{
    return heightFor(m_controller.state());
}

QVariantMap SelectionImprovePanel::viewProperties() const
{
    return {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&m_controller)}};
}

QMetaObject::Connection SelectionImprovePanel::subscribe()
{
    return followState(&m_controller, &SelectionImproveController::stateChanged,
                       &SelectionImproveController::state, &SelectionImprovePanel::deliver);
}

void SelectionImprovePanel::deliver(const SelectionImproveState &state)
{
    host().update(heightFor(state), true);
    handle(state);
}

void SelectionImprovePanel::handle(const SelectionImproveState &state)
{
    using Kind = SelectionImproveState::Kind;
    switch (state.kind()) {
    case Kind::replaced:
        return scheduleDismiss(m_delays.replaced);
    case Kind::error:
        return scheduleDismiss(m_delays.error);
    case Kind::unchanged:
        return scheduleDismiss(m_delays.unchanged);
    case Kind::idle:
    case Kind::capturing:
    case Kind::improving:
        return cancelDismiss();
    }
}

void SelectionImprovePanel::scheduleDismiss(std::chrono::milliseconds after)
{
    // A newer outcome starts its own full wait: with the default delays, an error after a
    // replacement waits 3200 ms, not what was left of 10000 ms.
    cancelDismiss();
    auto task = std::make_unique<DismissTask>();
    task->timer->setSingleShot(true);
    // The lambda shares the flag rather than pointing at the task, so it can still read it after
    // the task is destroyed.
    connect(task->timer.get(), &QTimer::timeout, this,
            [self = QPointer<SelectionImprovePanel>(this), cancelled = task->cancelled] {
                if (*cancelled || !self)
                    return;
                self->hide();
            });
    task->timer->start(after);
    m_dismissTask = std::move(task);
}

void SelectionImprovePanel::cancelDismiss()
{
    m_dismissTask.reset();
}

void SelectionImprovePanel::resetAssistant()
{
    m_controller.setState(SelectionImproveState::idle());
}

void SelectionImprovePanel::retry()
{
    MainThreadTask::start(
            [controller = QPointer<SelectionImproveController>(&m_controller)]() -> QCoro::Task<> {
                if (controller)
                    co_await controller->improveSelection();
            });
}
