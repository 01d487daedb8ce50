// A thin bar 6 high over the whole width offered: a capsule track and a green fill of `value` of
// it, or 15 % when `value` is undefined. The fill is never narrower than 6 and is not clamped; a
// new value slides it in 0.3 s.
//
//     ProgressBar { width: parent.width; value: readiness.progress }
import QtQuick
import Vexlo

Item {
    id: bar

    property var value

    readonly property bool known: value !== undefined && value !== null
    // Only a change of the value moves the fill, not a change of the width.
    property real shownFraction: known ? value : 0.15

    implicitHeight: 6

    Behavior on shownFraction {
        NumberAnimation { duration: 300; easing.type: Easing.OutQuad }
    }

    Rectangle {
        objectName: "progressTrack"
        anchors.fill: parent
        radius: height / 2
        color: Quib.strokeStrong
    }

    Rectangle {
        objectName: "progressFill"
        height: parent.height
        width: Math.max(bar.width * bar.shownFraction, 6)
        radius: height / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Quib.brandPrimary }
            GradientStop { position: 1; color: Quib.brandBright }
        }
    }
}
