/*
 * Holds a snapshot of the recording state and the run's context, from which the pill's texts and
 * colours are computed. refresh() takes a new snapshot, announces it and, on a change of state,
 * shows or hides the microphone pill; the buttons skip the snapshot and ask the operations for the
 * state at that moment.
 */
#include "app/FloatingPillViewModel.h"

#include "hotkey/MainThreadTask.h"
#include "support/LocalizationManager.h"

#include <QLocale>
#include <QTimer>

namespace {

constexpr int previewWords = 4;

} // namespace

FloatingPillViewModel::FloatingPillViewModel(std::shared_ptr<const RecordingOperations> operations,
                                             std::function<void()> dismiss, Options options,
                                             QObject *parent)
    : QObject(parent), m_operations(std::move(operations)), m_dismiss(std::move(dismiss)),
      m_options(std::move(options))
{
    Q_ASSERT(m_options.deviceName && m_options.languageNames);
    // Taken before any refresh(), so a first refresh() in the same state counts as no change.
    m_state = m_operations->state();
    update();
    // The texts follow the interface language.
    connect(&LocalizationManager::shared(), &LocalizationManager::bundleChanged, this, [this] {
        update();
        Q_EMIT presentationChanged();
    });
}

QString FloatingPillViewModel::selectionPreview() const
{
    return m_context.command
            ? PillPresentation::truncated(m_context.command->selection, previewWords)
            : QString();
}

QString FloatingPillViewModel::deviceName() const
{
    return m_options.deviceName();
}

void FloatingPillViewModel::update()
{
    // The context function may be unset; an empty context then stands in, which has no command.
    m_context = m_operations->context ? m_operations->context() : DictationRun::Context();
    m_processing =
            PillPresentation::processing(m_context, QLocale::system(), *m_options.languageNames);
    m_aura = PillPresentation::aura(m_state, m_context);
}

void FloatingPillViewModel::refresh()
{
    const RecordingState state = m_operations->state();
    // Must be compared before m_state is overwritten. The signal below goes out either way, as the
    // context can change while the state does not.
    const bool changed = state != m_state;
    m_state = state;
    update();
    Q_EMIT presentationChanged();
    if (!changed)
        return;
    // Other states leave the microphone pill to its timer.
    if (state.kind() == RecordingState::Kind::recording)
        triggerMicDevicePill();
    else if (state.kind() == RecordingState::Kind::idle)
        setShowMicDevicePill(false);
}

void FloatingPillViewModel::appear()
{
    // A window made during a recording already starts in that state, so refresh() sees no change
    // and this call shows the pill.
    triggerMicDevicePill();
}

void FloatingPillViewModel::triggerMicDevicePill()
{
    if (m_state.kind() != RecordingState::Kind::recording)
        return;
    // With 2500 ms and triggers at 0 and 2000 ms, the first timer hides the pill at 2500 ms, 500
    // ms after the second trigger.
    setShowMicDevicePill(true);
    // Every trigger hides the pill once its own time is up; none is restarted or cancelled, so
    // a second recording soon after the first shows it for less.
    QTimer::singleShot(m_options.micPillDuration, Qt::PreciseTimer, this,
                       [this] { setShowMicDevicePill(false); });
}

void FloatingPillViewModel::setShowMicDevicePill(bool shown)
{
    // Overlapping timers may hide an already hidden pill; that emits nothing.
    if (shown == m_showMicDevicePill)
        return;
    m_showMicDevicePill = shown;
    Q_EMIT micDevicePillChanged();
}

void FloatingPillViewModel::cancel()
{
    // The operations and the dismissal, not the view model: the window may go meanwhile.
    MainThreadTask::start([operations = m_operations, dismiss = m_dismiss]() -> QCoro::Task<> {
        // A recording is finished, not thrown away: the text is still inserted.
        if (operations->state().kind() == RecordingState::Kind::recording)
            co_await operations->stop();
        dismiss();
    });
}

void FloatingPillViewModel::performAction()
{
    MainThreadTask::start([operations = m_operations, dismiss = m_dismiss]() -> QCoro::Task<> {
        // An error is only dismissed; toggling is skipped.
        if (operations->state().kind() == RecordingState::Kind::error) {
            dismiss();
            co_return;
        }
        co_await operations->toggle(std::nullopt);
        // The state is read again after the wait: a toggle that began a recording keeps the
        // window, one that ended idle removes it.
        if (operations->state().kind() == RecordingState::Kind::idle)
            dismiss();
    });
}
