// A row of level bars that swing between 40 % and 100 % of their heights, each bar 0.08 s behind
// its left neighbour, one full swing in 1.1 s. They rest at 40 % until the row comes on screen.
// The row is 22 high whatever the heights and 6 n − 3 wide for n bars.
//
//     WaveformBars { color: Qt.rgba(1, 1, 1, 0.72); heights: [6, 12, 18, 22, 18, 12, 7, 14, 10] }
import QtQuick

Item {
    id: bars

    property color color: "white"
    property var heights: []

    implicitWidth: row.implicitWidth
    implicitHeight: 22

    OnScreen {
        id: onScreen
        item: bars
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3

        Repeater {
            model: bars.heights

            Rectangle {
                id: bar

                required property int index
                required property real modelData

                objectName: "waveformBar"
                anchors.verticalCenter: parent.verticalCenter
                width: 3
                height: 0.4 * modelData
                radius: 1.5
                color: bars.color

                SequentialAnimation on height {
                    running: onScreen.appeared
                    PauseAnimation { duration: bar.index * 80 }
                    SequentialAnimation {
                        loops: Animation.Infinite
                        NumberAnimation { to: bar.modelData; duration: 550; easing.type: Easing.InOutQuad }
                        NumberAnimation { to: 0.4 * bar.modelData; duration: 550; easing.type: Easing.InOutQuad }
                    }
                }
            }
        }
    }
}
