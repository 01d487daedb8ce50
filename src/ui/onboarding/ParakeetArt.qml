// The local-model step's pane: a card for the on-device Parakeet model with its status badge, a
// progress bar while it is downloaded or loaded, one line of detail, and below it a button to
// load the model or to retry after a failure. Everything is read from the store; only the button
// starts a warm-up, and the store runs at most one at a time.
//
//     ParakeetArt { controller: onboardingController }
import QtQuick
import QtQuick.Layouts
import Vexlo

Column {
    id: art

    // The window's OnboardingController, or anything with its `speechRuntime`.
    property var controller

    readonly property var store: controller && controller.speechRuntime
            ? controller.speechRuntime.parakeetModelStore : null
    // Read again on a change of language too: the store's texts are in the current one.
    readonly property var readiness: (Loc.revision, store ? store.readiness : null)
    readonly property bool isReady: readiness ? readiness.isReady : false
    readonly property bool isWorking: readiness ? readiness.isWorking : false
    readonly property bool needsDownload: readiness ? readiness.needsDownload : true
    readonly property bool failed: readiness ? readiness.failed : false
    readonly property var progress: readiness ? readiness.progress : undefined
    readonly property bool progressKnown: progress !== undefined && progress !== null

    // "42 %": cut toward zero, after a nudge so that 0.29 is not read as 28.999….
    function percentText(fraction) {
        return Math.trunc(fraction * 100 + 1e-9) + " %"
    }

    function startDownload() {
        if (store)
            store.prewarmIfNeeded()
    }

    width: 360
    spacing: 16

    Rectangle {
        id: card
        objectName: "modelCard"
        width: parent.width
        height: cardContent.implicitHeight + 32
        radius: 14
        color: Quib.surfaceCard

        QuibHairlineBorder {
            objectName: "modelCardOutline"
            radius: 14
            color: art.isReady ? Quib.brandMuted : Quib.strokeHairline
        }

        Column {
            id: cardContent
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 14

            RowLayout {
                width: parent.width
                spacing: 12

                Rectangle {
                    Layout.preferredWidth: 38
                    Layout.preferredHeight: 38
                    radius: 8
                    color: Quib.brandFaint

                    QuibSymbol {
                        anchors.centerIn: parent
                        name: "cpu"
                        size: 17
                        weight: "medium"
                        color: Quib.brandBright
                    }
                }

                Column {
                    Layout.fillWidth: true
                    spacing: 2

                    QuibText {
                        width: parent.width
                        text: Loc.L("onboarding.parakeet.model.name")
                        face: "SpaceGrotesk-Light"
                        size: 14
                        weight: Font.DemiBold
                        color: Quib.textPrimary
                        elide: Text.ElideRight
                    }

                    QuibText {
                        width: parent.width
                        text: Loc.L("onboarding.parakeet.model.engine")
                        face: "SpaceGrotesk-Light"
                        size: 11.5
                        color: Quib.textTertiary
                        wrapMode: Text.Wrap
                    }
                }

                Loader {
                    objectName: "badge"
                    Layout.alignment: Qt.AlignVCenter
                    sourceComponent: art.isReady ? readyBadge
                                   : art.isWorking ? workingBadge
                                   : art.failed ? failedBadge : notLoadedBadge
                }
            }

            ProgressBar {
                objectName: "progressBar"
                width: parent.width
                visible: art.isWorking
                value: art.progress
            }

            QuibText {
                objectName: "detailText"
                width: parent.width
                text: art.readiness ? art.readiness.detail : ""
                face: "SpaceGrotesk-Light"
                size: 11.5
                color: Quib.textTertiary
                wrapMode: Text.Wrap
                lineSpacing: 1.5
            }
        }
    }

    // Made only while shown, so a screen reader finds it where it is drawn.
    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        active: art.needsDownload || art.failed
        visible: active
        sourceComponent: art.needsDownload ? loadButton : retryButton
    }

    Component {
        id: readyBadge
        OnboardingStatusChip {
            objectName: "badgeChip"
            kind: "ok"
            symbol: "checkmark"
            text: Loc.L("onboarding.parakeet.badge.ready")
        }
    }

    Component {
        id: failedBadge
        OnboardingStatusChip {
            objectName: "badgeChip"
            kind: "idle"
            symbol: "exclamationmark.triangle"
            text: Loc.L("onboarding.parakeet.badge.error")
        }
    }

    Component {
        id: notLoadedBadge
        OnboardingStatusChip {
            objectName: "badgeChip"
            kind: "idle"
            symbol: "arrow.down"
            text: Loc.L("onboarding.parakeet.badge.notloaded")
        }
    }

    Component {
        id: workingBadge
        Row {
            spacing: 7

            OnboardingSpinner {
                objectName: "badgeSpinner"
                anchors.verticalCenter: parent.verticalCenter
                color: Quib.brandPrimary
            }

            QuibText {
                objectName: "badgePercent"
                anchors.verticalCenter: parent.verticalCenter
                visible: art.progressKnown
                text: art.progressKnown ? art.percentText(art.progress) : ""
                face: "GeistMono-Regular"
                size: 11
                color: Quib.textSecondary
            }
        }
    }

    Component {
        id: loadButton
        OnboardingButton {
            objectName: "loadButton"
            kind: "primary"
            leadingSymbol: "arrow.down.circle"
            text: Loc.L("onboarding.parakeet.load")
            onClicked: art.startDownload()
        }
    }

    Component {
        id: retryButton
        OnboardingButton {
            objectName: "retryButton"
            kind: "neutral"
            text: Loc.L("onboarding.parakeet.retry")
            onClicked: art.startDownload()
        }
    }
}
