#pragma once

#include <QObject>

#include <functional>

// Stand-in for the onboarding controller until the onboarding flow is built: it has no steps
// yet and reports completion when its view says the user is done.
class OnboardingController : public QObject
{
    Q_OBJECT
public:
    explicit OnboardingController(std::function<void()> onComplete, QObject *parent = nullptr);

    // The user completed the onboarding.
    Q_INVOKABLE void complete();

private:
    std::function<void()> m_onComplete;
};
