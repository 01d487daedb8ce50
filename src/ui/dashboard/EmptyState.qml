// What a page shows when it has nothing to list: a symbol, a title and a line under it, centred.
import QtQuick
import QtQuick.Layouts
import Vexlo

Item {
    id: empty

    property string symbol
    property string title
    property string description

    Accessible.role: Accessible.StaticText
    Accessible.name: title

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, Math.max(0, empty.width - 80))
        spacing: 10

        QuibSymbol {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 4
            name: empty.symbol
            size: 30
            color: Quib.textTertiary
        }
        QuibText {
            objectName: "emptyStateTitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: Math.max(0, empty.width - 80)
            text: empty.title
            face: "DMSerifDisplay-Regular"
            size: 22
            color: Quib.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        QuibText {
            objectName: "emptyStateDescription"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: Math.min(380, Math.max(0, empty.width - 80))
            text: empty.description
            face: "SpaceGrotesk-Light"
            size: 13
            color: Quib.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
