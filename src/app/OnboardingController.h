#pragma once

#include "app/OnboardingFlow.h"

#include <QObject>
#include <QVariantList>

#include <functional>

class ParakeetModelStore;
class PermissionAcquisition;
class SpeechRuntime;

Q_MOC_INCLUDE("core/stt/SpeechRuntime.h")
Q_MOC_INCLUDE("permissions/PermissionAcquisition.h")

// The one object behind an onboarding window: the position in the journey, whether the user may
// go on, and the moves of its three buttons. It carries the services the step panes use and
// reports completion through a closure of its creator. Main thread only.
//
// For QML: `index`, `count`, `step` (the current OnboardingStep), `blocked` (the primary button
// is disabled while it is true), `phases` (every phase in order, each with `name`, `labelKey` and
// `subKey`), `permissions`, `speechRuntime`, `recordingController`, and next(), back(), skip().
class OnboardingController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int index READ index NOTIFY flowChanged)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(OnboardingStep step READ step NOTIFY flowChanged)
    Q_PROPERTY(bool blocked READ blocked NOTIFY blockedChanged)
    Q_PROPERTY(QVariantList phases READ phases CONSTANT)
    Q_PROPERTY(PermissionAcquisition *permissions READ permissionsObject CONSTANT)
    Q_PROPERTY(SpeechRuntime *speechRuntime READ speechRuntimeObject CONSTANT)
    Q_PROPERTY(QObject *recordingController READ recordingControllerObject CONSTANT)

public:
    // Shared with the rest of the application; the controller only holds them.
    struct Services
    {
        PermissionAcquisition &permissions;
        SpeechRuntime &speechRuntime;
        // The application's RecordingController. The controller only hands it to the try-it
        // pane, which reads its `state`; snapshots give an object standing in one state.
        QObject &recordingController;
    };

    // Starts on the first step; `steps` must not be empty. `onComplete` runs on every forward
    // move from the last step.
    OnboardingController(QList<OnboardingStep> steps, Services services,
                         std::function<void()> onComplete, QObject *parent = nullptr);

    const OnboardingFlow &flow() const { return m_flow; }
    int index() const { return m_flow.index; }
    int count() const { return int(m_flow.steps.size()); }
    OnboardingStep step() const { return m_flow.current(); }
    // Whether the current step's permission is missing; follows the published statuses.
    bool blocked() const;
    static QVariantList phases();

    PermissionAcquisition &permissions() const { return m_services.permissions; }
    SpeechRuntime &speechRuntime() const { return m_services.speechRuntime; }
    QObject &recordingController() const { return m_services.recordingController; }

    // The primary button: forward unless the step's permission is missing; completes on the last
    // step.
    Q_INVOKABLE void next();
    // One step back, never below the first.
    Q_INVOKABLE void back();
    // Straight to the last step, past every gate.
    Q_INVOKABLE void skip();

Q_SIGNALS:
    // The index changed.
    void flowChanged();
    void blockedChanged();

private:
    PermissionAcquisition *permissionsObject() const { return &m_services.permissions; }
    SpeechRuntime *speechRuntimeObject() const { return &m_services.speechRuntime; }
    QObject *recordingControllerObject() const { return &m_services.recordingController; }

    void handle(const OnboardingFlow::Transition &transition, int previousIndex);
    void updateBlocked();

    OnboardingFlow m_flow;
    Services m_services;
    std::function<void()> m_onComplete;
    bool m_blocked = false;
};
