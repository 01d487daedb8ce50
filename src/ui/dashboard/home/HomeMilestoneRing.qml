// The milestone card: the word total inside a ring that fills towards the next milestone, the
// words still missing, and one dot per milestone. It keeps no state; a click anywhere on the
// card, inside its rounded outline, emits open().
//
//     HomeMilestoneRing { progress: Milestones.progress(transcriptionStore.wordsTotal); onOpen: … }
import QtQuick
import QtQuick.Shapes
import Vexlo

Item {
    id: card

    // A MilestoneProgressView (Milestones.progress(words)).
    property var progress: Milestones.progress(0)

    signal open()

    readonly property real radius: 14
    readonly property real padding: 22
    readonly property bool complete: !progress.hasNext

    implicitWidth: 320
    implicitHeight: content.implicitHeight + 2 * padding

    Accessible.role: Accessible.Button
    Accessible.name: title.text
    Accessible.onPressAction: card.open()

    // Only what lies inside the rounded outline is the card's.
    function insideOutline(x, y) {
        const r = Math.min(radius, width / 2, height / 2)
        const cx = x < r ? r : (x > width - r ? width - r : x)
        const cy = y < r ? r : (y > height - r ? height - r : y)
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r
    }

    // Looked-up texts and numbers go into the styled sentence escaped.
    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;")
            .replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }

    function css(color) {
        return "rgba(" + Math.round(color.r * 255) + "," + Math.round(color.g * 255) + ","
            + Math.round(color.b * 255) + "," + color.a.toFixed(3) + ")"
    }

    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: Quib.surfaceCard
        antialiasing: true
    }

    QuibHairlineBorder {
        radius: card.radius
        color: Quib.strokeHairline
    }

    MouseArea {
        objectName: "milestoneCardArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: mouse => mouse.accepted = card.insideOutline(mouse.x, mouse.y)
        onClicked: card.open()
    }

    Column {
        id: content
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: 0

        // Eyebrow and title at the left, the link label at the right.
        Item {
            width: parent.width
            implicitHeight: Math.max(titleColumn.implicitHeight, allLabel.implicitHeight + 3)
            height: implicitHeight

            Column {
                id: titleColumn
                spacing: 0

                QuibEyebrow {
                    text: Loc.L("home.milestone.eyebrow")
                    color: Quib.textTertiary
                }
                QuibText {
                    id: title
                    topPadding: 9
                    text: Loc.L("home.milestone.title")
                    face: "DMSerifDisplay-Regular"
                    size: 22
                    color: Quib.textPrimary
                }
            }

            QuibText {
                id: allLabel
                objectName: "ringAllLabel"
                anchors.right: parent.right
                y: 3
                text: Loc.L("home.milestone.all")
                face: "GeistMono-Regular"
                size: 11
                weight: Font.Medium
                tracking: 0.66
                font.capitalization: Font.AllUppercase
                color: Quib.textSecondary
            }
        }

        Column {
            width: parent.width
            topPadding: 16
            spacing: 16

            Item {
                id: ring
                objectName: "ring"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 168
                height: 168

                Shape {
                    anchors.fill: parent
                    antialiasing: true

                    // The stroke is centred on the circle: half of it lies outside the square.
                    ShapePath {
                        strokeColor: Qt.rgba(1, 1, 1, 0.07)
                        strokeWidth: 10
                        fillColor: "transparent"
                        capStyle: ShapePath.FlatCap
                        PathAngleArc {
                            centerX: 84; centerY: 84
                            radiusX: 84; radiusY: 84
                            startAngle: -90
                            sweepAngle: 360
                        }
                    }

                    // From twelve o'clock, clockwise; at no progress a short stub remains.
                    ShapePath {
                        objectName: "ringArc"
                        strokeColor: Quib.brandPrimary
                        strokeWidth: 10
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 84; centerY: 84
                            radiusX: 84; radiusY: 84
                            startAngle: -90
                            sweepAngle: 360 * Math.max(card.progress.segmentProgress, 0.004)
                        }
                    }
                }

                Column {
                    anchors.centerIn: parent
                    spacing: 2

                    QuibText {
                        objectName: "ringCentre"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: HomeFormat.compact(card.progress.current)
                        face: "DMSerifDisplay-Regular"
                        size: 36
                        color: Quib.textPrimary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    QuibText {
                        objectName: "ringSub"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: card.complete ? Loc.L("home.milestone.complete")
                                            : Loc.L("home.milestone.of", card.progress.nextLabel)
                        face: "GeistMono-Regular"
                        size: 11
                        weight: Font.Normal
                        tracking: 0.66
                        font.capitalization: Font.AllUppercase
                        color: Quib.textTertiary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 12

                Text {
                    id: remainLine
                    objectName: "remainLine"
                    width: parent.width
                    readonly property font baseFont: Quib.face("SpaceGrotesk-Light", 13, Font.Normal)
                    readonly property string pre: Loc.L("home.milestone.remain.pre")
                    readonly property string words: Loc.L("home.milestone.remain.words",
                                                          HomeFormat.grouped(card.progress.remaining))
                    readonly property string post: Loc.L("home.milestone.remain.post")
                    readonly property string plain: card.complete
                        ? Loc.L("home.milestone.allreached")
                        : pre + " " + words + " " + post

                    font: baseFont
                    color: Quib.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: card.complete ? Text.PlainText : Text.RichText
                    text: card.complete
                        ? plain
                        : card.escaped(pre) + " <span style=\"color:" + card.css(Quib.textPrimary)
                          + "; font-weight:600\">" + card.escaped(words) + "</span> "
                          + card.escaped(post)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: plain
                }

                Row {
                    objectName: "dotRow"
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 7

                    Repeater {
                        model: card.progress.milestones

                        Rectangle {
                            readonly property bool reached: index < card.progress.reachedCount
                            readonly property bool next: !reached && card.progress.hasNext
                                                         && index === card.progress.nextIndex
                            objectName: "milestoneDot"
                            anchors.verticalCenter: parent.verticalCenter
                            width: next ? 9 : 8
                            height: width
                            radius: width / 2
                            antialiasing: true
                            color: reached ? Quib.brandPrimary
                                           : next ? "transparent" : Qt.rgba(1, 1, 1, 0.14)
                            // Inside the 9 pt frame.
                            border.width: next ? 1.5 : 0
                            border.color: Quib.strokeBrand
                        }
                    }
                }
            }
        }
    }
}
