/*
 * Turns the dictation state into a two-look button and its clicks into start or stop requests.
 * State changes arrive at refresh(), which reduces them to one flag; the symbol and the help key
 * are derived from that flag. A click ignores the flag and asks the operations for the detailed
 * state instead.
 */
#include "app/LiveRecordingPill.h"

#include "core/dictation/RecordingController.h"
#include "hotkey/MainThreadTask.h"

LiveRecordingPill::LiveRecordingPill(Operations operations, QObject *parent)
    : QObject(parent), m_operations(std::make_shared<const Operations>(std::move(operations)))
{
    refresh();
}

std::unique_ptr<LiveRecordingPill> LiveRecordingPill::following(RecordingController &controller)
{
    auto pill = std::make_unique<LiveRecordingPill>(RecordingOperations::following(controller));
    // The pill is the connection's context, so destroying it ends the connection.
    connect(&controller, &RecordingController::stateChanged, pill.get(),
            &LiveRecordingPill::refresh);
    return pill;
}

QString LiveRecordingPill::symbol() const
{
    return m_active ? QStringLiteral("stop.fill") : QStringLiteral("mic.fill");
}

QString LiveRecordingPill::helpKey() const
{
    return m_active ? QStringLiteral("dashboard.record.stop.help")
                    : QStringLiteral("dashboard.record.start.help");
}

void LiveRecordingPill::refresh()
{
    const bool active = m_operations->state().isUnderWay();
    // Passing from recording to transcribing changes the state but not the look, so no signal goes
    // out.
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT lookChanged();
}

void LiveRecordingPill::click()
{
    // The operations, not the pill: a page rebuilt meanwhile does not cancel the click.
    MainThreadTask::start([operations = m_operations]() -> QCoro::Task<> {
        switch (operations->state().kind()) {
        case RecordingState::Kind::recording:
            co_await operations->stop();
            break;
        case RecordingState::Kind::idle:
        // An error does not block the button: a click starts a new recording just as from idle.
        case RecordingState::Kind::error:
            co_await operations->start(std::nullopt);
            break;
        case RecordingState::Kind::transcribing:
        case RecordingState::Kind::processing:
        case RecordingState::Kind::injecting:
            break;
        }
    });
}
