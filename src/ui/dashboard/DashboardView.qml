// Stand-in for the dashboard until its views are built: the window's content with nothing in it
// but the product name.
import QtQuick
import QtQuick.Controls

Rectangle {
    color: palette.window

    Label {
        anchors.centerIn: parent
        text: "Vexlo"
        font.pixelSize: 28
    }
}
