// A panel's header row, 24 high: the dot that swings between its two looks every 1.4 s while
// `animating`, the title on one line (plain text, as given) and the close button. `name` prefixes
// the object names of the dot, the title and the close button ("improve" → "improveTitle").
import QtQuick
import Vexlo

Item {
    id: header

    property string name
    property string title
    property bool animating: false
    property bool dotPhase: false

    signal close()

    implicitHeight: 24

    Timer {
        interval: 1400
        repeat: true
        running: header.animating
        triggeredOnStart: true
        onTriggered: header.dotPhase = !header.dotPhase
    }

    QuibPulseDot {
        id: dot
        objectName: header.name ? header.name + "Dot" : ""
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        animating: header.dotPhase
        Behavior on scale { NumberAnimation { duration: 1400; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 1400; easing.type: Easing.InOutQuad } }
    }

    QuibText {
        objectName: header.name ? header.name + "Title" : ""
        anchors.left: dot.right
        anchors.leftMargin: 8
        anchors.right: closeButton.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
        face: "GeistMono-Regular"
        size: 10
        weight: Font.Medium
        tracking: 1.6
        color: Quib.textTertiary
        maximumLineCount: 1
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    QuibCloseButton {
        id: closeButton
        objectName: header.name ? header.name + "Close" : ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        onClicked: header.close()
    }
}
