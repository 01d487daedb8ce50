// Stand-in for the What's New view until it is built: the release's headline, its item titles
// and the button that ends the window. `release` holds version, headlineKey and items;
// `dismissAction.trigger()` is the view's dismissal.
import QtQuick
import QtQuick.Controls
import Vexlo

Rectangle {
    color: palette.window

    Column {
        anchors.centerIn: parent
        width: parent.width - 96
        spacing: 16

        Label {
            text: "Vexlo " + release.version
            opacity: 0.7
        }
        Label {
            width: parent.width
            text: OnboardingTitle.styled(Loc.L(release.headlineKey), Quib.brandPrimary, palette.windowText)
            textFormat: Text.StyledText
            Accessible.name: OnboardingTitle.plain(Loc.L(release.headlineKey))
            font.pixelSize: 24
            wrapMode: Text.Wrap
        }
        Repeater {
            model: release.items
            Label {
                required property var modelData
                width: parent.width
                text: Loc.L(modelData.titleKey)
                wrapMode: Text.Wrap
            }
        }
        Button {
            objectName: "dismissButton"
            text: Loc.L("whatsnew.cta")
            onClicked: dismissAction.trigger()
        }
    }
}
