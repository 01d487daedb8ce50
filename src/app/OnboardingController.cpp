/*
 * Turns the three buttons' moves and the permission changes into signals. next(), back() and
 * skip() let the flow move and pass the outcome to handle(), which refreshes the model store,
 * completes the journey or announces a new index. updateBlocked() runs after an index change and
 * after either permission signal, and compares the gate with the last value it announced.
 */
#include "app/OnboardingController.h"

#include "core/stt/ParakeetModelStore.h"
#include "core/stt/SpeechRuntime.h"
#include "models/OnboardingPhase.h"
#include "permissions/PermissionAcquisition.h"

OnboardingController::OnboardingController(QList<OnboardingStep> steps, Services services,
                                           std::function<void()> onComplete, QObject *parent)
    : QObject(parent), m_flow(std::move(steps)), m_services(services),
      m_onComplete(std::move(onComplete))
{
    connect(&permissions(), &PermissionAcquisition::microphoneStatusChanged, this,
            &OnboardingController::updateBlocked);
    connect(&permissions(), &PermissionAcquisition::accessibilityStatusChanged, this,
            &OnboardingController::updateBlocked);
    // The starting value is stored without a signal; updateBlocked() compares later values with
    // it.
    m_blocked = blocked();
}

bool OnboardingController::blocked() const
{
    // Computed afresh from the current step and both statuses. m_blocked only remembers what was
    // last announced, so a reader never gets a stale answer from it.
    return OnboardingFlow::isGated(m_flow.current(), permissions().microphoneStatus(),
                                   permissions().accessibilityStatus());
}

QVariantList OnboardingController::phases()
{
    QVariantList list;
    for (OnboardingPhase phase : allCases<OnboardingPhase>()) {
        list.append(QVariantMap{{QStringLiteral("name"), rawValue(phase)},
                                {QStringLiteral("labelKey"), labelKey(phase)},
                                {QStringLiteral("subKey"), subKey(phase)}});
    }
    return list;
}

void OnboardingController::next()
{
    // Read before the move, because the flow changes its index in place and handle() needs both
    // values.
    const int previous = m_flow.index;
    handle(m_flow.next(permissions().microphoneStatus(), permissions().accessibilityStatus()),
           previous);
}

void OnboardingController::back()
{
    const int previous = m_flow.index;
    handle(m_flow.back(), previous);
}

void OnboardingController::skip()
{
    const int previous = m_flow.index;
    handle(m_flow.skip(), previous);
}

void OnboardingController::handle(const OnboardingFlow::Transition &transition, int previousIndex)
{
    using Kind = OnboardingFlow::Transition::Kind;
    switch (transition.kind) {
    case Kind::advanced:
    case Kind::wentBack:
        // Arriving at the local model's step shows what is on disk; a running warm-up keeps its
        // progress, and nothing is loaded here.
        if (m_flow.steps.at(transition.index).kind().kindCase()
            == OnboardingStepKind::Case::parakeet)
            speechRuntime().parakeetModelStore()->refreshFromCache();
        break;
    case Kind::finished:
        // The index stays; the closure may close the window that owns this controller.
        if (m_onComplete)
            m_onComplete();
        // Returns instead of breaking: this object may be gone once the closure has run, so no
        // member may be touched after it.
        return;
    case Kind::stayed:
    case Kind::skipped:
        break;
    }
    // A move can end where it began: back() on step 0 reports wentBack with index 0, and then
    // nothing is emitted.
    if (m_flow.index != previousIndex) {
        Q_EMIT flowChanged();
        updateBlocked();
    }
}

void OnboardingController::updateBlocked()
{
    const bool now = blocked();
    if (now == m_blocked)
        return;
    m_blocked = now;
    Q_EMIT blockedChanged();
}
