// One symbol icon at a point size, like a glyph of that size: the drawing's box is a fifth
// larger than `size`, so the drawn mark itself is about `size` tall. While `pulsing`, the mark
// fades to 0.45 and back, about once a second.
import QtQuick
import QtQuick.Window
import Vexlo

Item {
    id: root

    property string name
    property color color: "white"
    property real size: 13
    // "ultralight" … "regular" … "black", or a number (400 regular, 600 semibold).
    property var weight: "regular"
    property bool pulsing: false

    readonly property int box: Math.max(1, Math.ceil(size * 1.2))

    implicitWidth: box
    implicitHeight: box

    Image {
        id: glyph
        objectName: "quibSymbolGlyph"
        anchors.centerIn: parent
        width: root.box
        height: root.box
        readonly property int pixels: Math.ceil(root.box * (Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1))
        source: root.name.length > 0 ? SymbolImages.url(root.name, root.color, pixels, root.weight) : ""
        sourceSize: Qt.size(pixels, pixels)
        fillMode: Image.PreserveAspectFit
        smooth: true

        SequentialAnimation on opacity {
            id: pulse
            running: root.pulsing
            loops: Animation.Infinite
            NumberAnimation { to: 0.45; duration: 500; easing.type: Easing.InOutSine }
            NumberAnimation { to: 1; duration: 500; easing.type: Easing.InOutSine }
        }
    }

    onPulsingChanged: {
        if (!pulsing)
            glyph.opacity = 1
    }
}
