// The 44-pixel title bar at the top of every dashboard page: the title in the display serif, an
// optional crumb after a thin separator, and the page's own controls at the right end, with a
// hairline under the whole width. It has no background of its own.
//
//     QuibToolbar {
//         title: Loc.L("history.title")
//         crumb: Loc.L("history.count", entries.length)
//         QuibIconButton { … }               // trailing items, at the right end in order
//     }
import QtQuick
import Vexlo

Item {
    id: toolbar

    property string title
    // null (the default) hides the crumb and its separator; "" keeps the separator.
    property var crumb: null
    default property alias trailing: trailingRow.data

    readonly property bool hasCrumb: crumb !== null && crumb !== undefined
    readonly property real crumbSpace: hasCrumb ? 20 + crumbText.implicitWidth : 0

    implicitWidth: 16 + titleText.implicitWidth + crumbSpace + trailingRow.implicitWidth + 16
    implicitHeight: 44

    // The title shares the width with the crumb and the trailing controls; a title too long
    // for one line wraps as far as the bar's height allows and ends in an ellipsis.
    QuibText {
        id: titleText
        objectName: "toolbarTitle"
        x: 16
        width: Math.max(0, Math.min(implicitWidth,
                                    toolbar.width - 32 - toolbar.crumbSpace - trailingRow.width))
        height: toolbar.height
        text: toolbar.title
        face: "DMSerifDisplay-Regular"
        size: 22
        color: Quib.textPrimary
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        elide: Text.ElideRight
    }

    QuibHairline {
        objectName: "toolbarSeparator"
        vertical: true
        visible: toolbar.hasCrumb
        x: titleText.x + titleText.width + 12
        anchors.verticalCenter: parent.verticalCenter
        height: 14
    }

    QuibEyebrow {
        id: crumbText
        objectName: "toolbarCrumb"
        visible: toolbar.hasCrumb
        x: titleText.x + titleText.width + 20
        width: Math.max(0, Math.min(implicitWidth, trailingRow.x - x))
        anchors.verticalCenter: parent.verticalCenter
        text: toolbar.hasCrumb ? String(toolbar.crumb) : ""
        color: Quib.textTertiary
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Row {
        id: trailingRow
        objectName: "toolbarTrailing"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }

    QuibHairline {
        objectName: "toolbarHairline"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
