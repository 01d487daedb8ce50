// The weekly card: this week's words and their change against the previous week, one bar per
// calendar week over a line at the weekly average, and each week's number under its bar. It
// shows its model and nothing else; it has no click, hover or press behaviour.
//
//     HomeWeeklyChart {
//         weeks: WeeklyChartModel { store: transcriptionStore; weekCount: 8; chartHeight: 110 }
//     }
import QtQuick
import QtQuick.Shapes
import Vexlo

Item {
    id: card

    // The weeks, oldest first, the last the current one; its chartHeight is the bar area's.
    property WeeklyChartModel weeks: WeeklyChartModel {}

    readonly property real padding: 22
    readonly property real chartHeight: weeks.chartHeight
    readonly property color barColor: Qt.rgba(Quib.brandPrimary.r, Quib.brandPrimary.g,
                                              Quib.brandPrimary.b, 0.30)

    implicitWidth: 560
    implicitHeight: head.height + 14 + weeklyTop.height + 14 + chart.height + 2 * padding

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Quib.surfaceCard
        antialiasing: true
    }

    QuibHairlineBorder {
        radius: 14
        color: Quib.strokeHairline
    }

    Item {
        id: content
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        height: card.height - 2 * card.padding

        // Eyebrow and title at the left, the range at the right.
        Item {
            id: head
            width: parent.width
            height: Math.max(titleColumn.implicitHeight, range.implicitHeight + 3)

            Column {
                id: titleColumn
                spacing: 0

                QuibEyebrow {
                    text: Loc.L("home.weekly.eyebrow")
                    color: Quib.textTertiary
                }
                QuibText {
                    topPadding: 9
                    text: Loc.L("home.weekly.title")
                    face: "DMSerifDisplay-Regular"
                    size: 22
                    color: Quib.textPrimary
                }
            }

            QuibEyebrow {
                id: range
                anchors.right: parent.right
                y: 3
                text: Loc.L("home.weekly.range")
                color: Quib.textTertiary
            }
        }

        // This week's words, its label and the change pill, on one baseline.
        Item {
            id: weeklyTop
            y: head.height + 14
            width: parent.width
            height: Math.max(thisWeek.height, thisWeekLabel.y + thisWeekLabel.height,
                             pill.visible ? pill.y + pill.height : 0)

            QuibText {
                id: thisWeek
                objectName: "weeklyThisWeek"
                text: card.weeks.thisWeekText
                face: "DMSerifDisplay-Regular"
                size: 38
                color: Quib.brandPrimary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            QuibText {
                id: thisWeekLabel
                anchors.left: thisWeek.right
                anchors.leftMargin: 12
                anchors.baseline: thisWeek.baseline
                text: Loc.L("home.weekly.thisweek")
                face: "SpaceGrotesk-Light"
                size: 13
                weight: Font.Normal
                color: Quib.textSecondary
            }
            Item {
                id: pill
                objectName: "weeklyDeltaPill"
                visible: card.weeks.hasDelta
                anchors.left: thisWeekLabel.right
                anchors.leftMargin: 12
                anchors.baseline: thisWeek.baseline
                baselineOffset: delta.y + delta.baselineOffset
                width: delta.width + 14
                height: delta.height + 4

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    antialiasing: true
                    color: Qt.rgba(Quib.brandPrimary.r, Quib.brandPrimary.g, Quib.brandPrimary.b,
                                   0.12)
                    border.width: 0.5
                    border.color: Qt.rgba(Quib.brandPrimary.r, Quib.brandPrimary.g,
                                          Quib.brandPrimary.b, 0.28)
                }
                QuibText {
                    id: delta
                    objectName: "weeklyDelta"
                    x: 7
                    y: 2
                    text: card.weeks.hasDelta ? Loc.L("home.weekly.delta", card.weeks.deltaText)
                                              : ""
                    face: "GeistMono-Regular"
                    size: 11
                    weight: Font.Medium
                    // One colour for a rise, no change and a fall.
                    color: Quib.brandPrimary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        // At the bottom when the card is taller than its content, at least 14 below the top row.
        Column {
            id: chart
            objectName: "weeklyChartArea"
            width: parent.width
            y: Math.max(weeklyTop.y + weeklyTop.height + 14, content.height - height)
            spacing: 6

            Item {
                id: barArea
                objectName: "weeklyBarArea"
                width: parent.width
                height: card.chartHeight

                readonly property int count: card.weeks.count
                readonly property real cellWidth: count > 0 ? (width - 10 * (count - 1)) / count : 0

                // Under the bars; it rests its bottom edge at the average's height and is never
                // cut, even when it rises above the bar area.
                Item {
                    id: averageRow
                    width: parent.width
                    height: averageLabel.height
                    y: barArea.height - card.weeks.averageOffset - height

                    QuibText {
                        id: averageLabel
                        objectName: "weeklyAverage"
                        anchors.verticalCenter: parent.verticalCenter
                        text: Loc.L("home.weekly.avg", card.weeks.averageText)
                        face: "GeistMono-Regular"
                        size: 10
                        weight: Font.Normal
                        color: Quib.textTertiary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Rectangle {
                        objectName: "weeklyAverageLine"
                        anchors.left: averageLabel.right
                        anchors.leftMargin: 6
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        height: 1
                        color: Qt.rgba(1, 1, 1, 0.16)
                    }
                }

                Repeater {
                    model: card.weeks

                    Shape {
                        id: bar
                        // Top corners 5, bottom corners 2, shrunk together on a low bar.
                        readonly property real barWidth: Math.min(barArea.cellWidth, 40)
                        readonly property real scaleDown: Math.min(1, height / 7, barWidth / 10)
                        readonly property real topRadius: 5 * scaleDown
                        readonly property real bottomRadius: 2 * scaleDown

                        // The fill, also for the snapshot tool's dump.
                        readonly property color color: model.current ? Quib.brandPrimary
                                                                     : card.barColor

                        objectName: "weekBar"
                        x: index * (barArea.cellWidth + 10) + (barArea.cellWidth - barWidth) / 2
                        y: barArea.height - height
                        width: barWidth
                        height: model.barHeight
                        antialiasing: true

                        ShapePath {
                            strokeWidth: -1
                            strokeColor: "transparent"
                            fillColor: bar.color
                            startX: bar.topRadius
                            startY: 0
                            PathLine { x: bar.width - bar.topRadius; y: 0 }
                            PathArc {
                                x: bar.width; y: bar.topRadius
                                radiusX: bar.topRadius; radiusY: bar.topRadius
                            }
                            PathLine { x: bar.width; y: bar.height - bar.bottomRadius }
                            PathArc {
                                x: bar.width - bar.bottomRadius; y: bar.height
                                radiusX: bar.bottomRadius; radiusY: bar.bottomRadius
                            }
                            PathLine { x: bar.bottomRadius; y: bar.height }
                            PathArc {
                                x: 0; y: bar.height - bar.bottomRadius
                                radiusX: bar.bottomRadius; radiusY: bar.bottomRadius
                            }
                            PathLine { x: 0; y: bar.topRadius }
                            PathArc {
                                x: bar.topRadius; y: 0
                                radiusX: bar.topRadius; radiusY: bar.topRadius
                            }
                        }
                    }
                }
            }

            // Cells as wide and as far apart as the bars', so each label stands under its bar.
            Item {
                width: parent.width
                height: labels.count > 0 ? labelHeight.height : 0

                QuibText {
                    id: labelHeight
                    visible: false
                    text: "0"
                    face: "GeistMono-Regular"
                    size: 9
                }

                Repeater {
                    id: labels
                    model: card.weeks

                    Item {
                        x: index * (barArea.cellWidth + 10)
                        width: barArea.cellWidth
                        height: parent.height

                        QuibText {
                            objectName: "weekLabel"
                            anchors.centerIn: parent
                            text: Loc.L("home.weekly.kw", model.weekNumber)
                            face: "GeistMono-Regular"
                            size: 9
                            weight: Font.Normal
                            color: model.current ? Quib.textSecondary : Quib.textQuaternary
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
        }
    }
}
