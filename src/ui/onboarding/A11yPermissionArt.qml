// The accessibility step's pane: a drawing of the desktop's accessibility list with one row for
// this application. The row's switch mirrors the status; a click on the row asks for
// accessibility (never before: it switches a setting of the whole session). Once granted the row
// takes no clicks.
//
//     A11yPermissionArt { controller: onboardingController }
import QtQuick
import QtQuick.Layouts
import Vexlo

Column {
    id: art

    // The window's OnboardingController, or anything with its `permissions`.
    property var controller

    readonly property bool granted: requests.accessibility === "granted"

    width: 300
    spacing: 14

    PermissionsFace {
        id: requests
        permissions: art.controller ? art.controller.permissions : null
    }

    OnboardingEyebrow {
        text: Loc.L("onboarding.a11y.systemlabel")
        showDot: false
    }

    QuibButton {
        id: row
        objectName: "a11yRow"
        width: parent.width
        padding: 12
        enabled: !art.granted
        text: "Vexlo"
        Accessible.checkable: true
        Accessible.checked: art.granted
        onClicked: requests.requestAccessibility()

        contentItem: RowLayout {
            spacing: 12
            opacity: row.enabled ? 1 : 0.6

            Rectangle {
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                radius: 7
                antialiasing: true
                gradient: Gradient {
                    GradientStop { position: 0; color: OB.bgElevated }
                    GradientStop { position: 1; color: OB.bgSunken }
                }

                PulseMark {
                    anchors.centerIn: parent
                    size: 26
                }
            }

            Column {
                Layout.fillWidth: true
                spacing: 2

                QuibText {
                    text: "Vexlo"
                    face: "SpaceGrotesk-Light"
                    size: 13.5
                    weight: Font.DemiBold
                    color: Quib.textPrimary
                }

                QuibText {
                    width: parent.width
                    text: Loc.L("onboarding.a11y.app.sub")
                    face: "SpaceGrotesk-Light"
                    size: 11.5
                    color: Quib.textTertiary
                    wrapMode: Text.Wrap
                }
            }

            OnboardingToggle {
                objectName: "a11yToggle"
                on: art.granted
            }
        }

        background: Rectangle {
            radius: 10
            color: Quib.surfaceCard

            QuibHairlineBorder {
                radius: 10
                color: Quib.strokeHairline
            }
        }
    }

    Row {
        width: parent.width
        spacing: 9

        QuibSymbol {
            y: 1
            name: "checkmark"
            size: 11
            weight: "bold"
            color: Quib.brandPrimary
        }

        QuibText {
            width: parent.width - x
            text: Loc.L("onboarding.a11y.hint")
            face: "SpaceGrotesk-Light"
            size: 11.5
            color: Quib.textTertiary
            wrapMode: Text.Wrap
            lineSpacing: 1.5
        }
    }
}
