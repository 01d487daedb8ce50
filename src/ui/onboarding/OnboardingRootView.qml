// The content of the onboarding window: the journey rail beside the content stage, on the dark
// surface. Below 920 × 660 the content keeps that size and the window cuts it off; the window
// itself does not get smaller. `controller` is the window's OnboardingController.
import QtQuick
import Vexlo

Rectangle {
    id: root

    readonly property var onboarding: controller

    implicitWidth: 1040
    implicitHeight: 740
    color: Quib.surfaceBackground

    Item {
        width: Math.max(920, root.width)
        height: Math.max(660, root.height)

        JourneyRailView {
            objectName: "journeyRail"
            width: 248
            height: parent.height
            activePhase: root.onboarding.step.phase
            phases: root.onboarding.phases
        }

        ContentStageView {
            objectName: "contentStage"
            x: 248
            width: parent.width - 248
            height: parent.height
            controller: root.onboarding
        }
    }
}
