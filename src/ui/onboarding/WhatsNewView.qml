// The content of the What's New window: the mark in its halo, the eyebrow with the version, the
// release's two-colour headline, one row per item and the button that ends the window, on the
// dark, softly lit surface. `release` holds version, headlineKey and items (id, systemImage,
// titleKey, textKey); the button runs `dismissAction.trigger()`.
import QtQuick
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: view

    readonly property var notes: release
    readonly property real listWidth: Math.min(430, width - 88)

    implicitWidth: 560
    implicitHeight: 640
    color: Quib.surfaceBackground

    AuroraView {
        anchors.fill: parent
        opacity: 0.6
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 44
        anchors.rightMargin: 44
        anchors.bottomMargin: 34
        spacing: 0

        Item { Layout.fillHeight: true }

        MarkHalo {
            objectName: "whatsNewHalo"
            Layout.alignment: Qt.AlignHCenter

            PulseMark { size: 52 }
        }

        OnboardingEyebrow {
            objectName: "whatsNewEyebrow"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 22
            text: Loc.L("whatsnew.eyebrow") + " " + view.notes.version
            showDot: true
        }

        // Styled from escaped runs: a headline or a translation never becomes markup.
        QuibText {
            objectName: "whatsNewHeadline"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 14
            Layout.preferredWidth: view.listWidth
            text: OnboardingTitle.styled(Loc.L(view.notes.headlineKey), Quib.brandPrimary, Quib.textPrimary)
            textFormat: Text.StyledText
            Accessible.name: OnboardingTitle.plain(Loc.L(view.notes.headlineKey))
            face: "DMSerifDisplay-Regular"
            size: 34
            lineSpacing: 2
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Column {
            objectName: "whatsNewItems"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 30
            Layout.preferredWidth: view.listWidth
            spacing: 16

            Repeater {
                model: view.notes.items

                Row {
                    id: row

                    required property var modelData

                    objectName: "whatsNewRow"
                    width: parent.width
                    spacing: 14

                    Rectangle {
                        objectName: "whatsNewTile"
                        width: 38
                        height: 38
                        radius: 6
                        color: Quib.brandFaint

                        QuibSymbol {
                            anchors.centerIn: parent
                            name: row.modelData.systemImage
                            size: 16
                            weight: "medium"
                            color: Quib.brandBright
                        }
                    }

                    Column {
                        width: row.width - 38 - row.spacing
                        spacing: 3

                        QuibText {
                            objectName: "whatsNewItemTitle"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: Loc.L(row.modelData.titleKey)
                            face: "SpaceGrotesk-Light"
                            size: 14.5
                            weight: Font.DemiBold
                            color: Quib.textPrimary
                            wrapMode: Text.Wrap
                        }

                        QuibText {
                            objectName: "whatsNewItemText"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: Loc.L(row.modelData.textKey)
                            face: "SpaceGrotesk-Light"
                            size: 13
                            weight: Font.Normal
                            lineSpacing: 2
                            color: Quib.textSecondary
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        OnboardingButton {
            objectName: "dismissButton"
            Layout.alignment: Qt.AlignHCenter
            text: Loc.L("whatsnew.cta")
            trailingSymbol: "arrow.right"
            labelMinimumWidth: 140
            onClicked: dismissAction.trigger()
        }
    }
}
