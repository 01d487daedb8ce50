// A floating chip with a symbol and a short label, between the two fields of a demonstration.
//
//     DemoPill { symbol: "sparkles"; label: Loc.L("onboarding.feature.cleanup.pill") }
import QtQuick
import Vexlo

Rectangle {
    id: pill

    property string symbol
    property string label

    implicitWidth: content.implicitWidth + 24
    implicitHeight: content.implicitHeight + 14
    radius: height / 2
    color: Qt.rgba(26 / 255, 26 / 255, 24 / 255, 0.86)

    QuibHairlineBorder {
        radius: pill.radius
        color: Qt.rgba(1, 1, 1, 0.12)
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 7

        QuibSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.symbol
            size: 12
            color: Quib.brandBright
        }

        QuibText {
            objectName: "demoPillLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            face: "SpaceGrotesk-Light"
            size: 12
            color: Quib.textSecondary
        }
    }
}
