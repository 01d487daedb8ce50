#include "app/OnboardingController.h"

OnboardingController::OnboardingController(std::function<void()> onComplete, QObject *parent)
    : QObject(parent), m_onComplete(std::move(onComplete))
{ }

void OnboardingController::complete()
{
    if (m_onComplete)
        m_onComplete();
}
