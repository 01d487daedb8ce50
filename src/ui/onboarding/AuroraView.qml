// Two still, soft patches of green light, the brighter towards the top left, the other towards
// the bottom right of the frame. A backdrop: it takes no pointer events, so clicks reach whatever
// lies beneath. Its strength is the item's own opacity.
//
//     AuroraView { anchors.fill: parent; opacity: 0.9 }
import QtQuick
import Vexlo

Item {
    QuibSoftShape {
        objectName: "auroraPrimary"
        anchors.fill: parent
        gradientColors: [Qt.rgba(Quib.brandPrimary.r, Quib.brandPrimary.g, Quib.brandPrimary.b, 0.16),
                         "transparent"]
        gradientCenter: Qt.point(0.30, 0.28)
        gradientEndRadius: 360
        blur: 8
    }

    QuibSoftShape {
        objectName: "auroraBright"
        anchors.fill: parent
        gradientColors: [Qt.rgba(Quib.brandBright.r, Quib.brandBright.g, Quib.brandBright.b, 0.10),
                         "transparent"]
        gradientCenter: Qt.point(0.78, 0.72)
        gradientEndRadius: 320
        blur: 8
    }
}
