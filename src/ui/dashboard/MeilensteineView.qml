// The milestones page: the total of dictated words, the journey along the seven milestones with
// the day each was reached and the days still needed for the next, and twelve weeks of words per
// day. It only reads the history and redraws at every change of it or of the language.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: page

    required property DashboardActions actions

    objectName: "milestonesPage"
    color: Quib.surfaceBackground

    MilestonesPageModel {
        id: pageModel
        store: typeof transcriptionStore !== "undefined" ? transcriptionStore : null
    }

    // The look both cards share; the content goes in at 22 from every edge.
    component Card: Item {
        default property alias content: cardContent.data

        implicitHeight: cardContent.implicitHeight + 44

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
        Column {
            id: cardContent
            x: 22
            y: 22
            width: parent.width - 44
            spacing: 0
        }
    }

    component CardHeader: Column {
        property alias eyebrow: eyebrowText.text
        property alias title: titleText.text
        property alias titleName: titleText.objectName

        spacing: 0

        QuibEyebrow {
            id: eyebrowText
            color: Quib.textTertiary
        }
        QuibText {
            id: titleText
            topPadding: 9
            face: "DMSerifDisplay-Regular"
            size: 22
            color: Quib.textPrimary
        }
    }

    // A capsule track 6 high, filled from the left by `fraction` (0…1).
    component Track: Item {
        property real fraction: 0

        implicitHeight: 6

        Rectangle {
            anchors.fill: parent
            radius: 3
            color: Qt.rgba(1, 1, 1, 0.07)
        }
        Rectangle {
            objectName: "trackFill"
            width: parent.width * Math.max(0, Math.min(1, parent.fraction))
            height: parent.height
            radius: 3
            color: Quib.brandPrimary
            visible: width > 0
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        QuibToolbar {
            Layout.fillWidth: true
            title: Loc.L("dashboard.nav.milestones")

            ToolbarActionButtons {
                actions: page.actions
            }
        }

        Flickable {
            id: scroller
            objectName: "milestonesScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 24 + 40
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: ScrollBar {
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded
                                                                 : ScrollBar.AlwaysOff
                contentItem: Rectangle {
                    implicitWidth: 6
                    radius: 3
                    color: Quib.strokeStrong
                }
            }

            // At most 1280 wide with its padding, centred.
            Column {
                id: column
                objectName: "milestonesColumn"
                readonly property real outerWidth: Math.min(scroller.width, 1280)
                x: (scroller.width - outerWidth) / 2 + 24
                y: 24
                width: Math.max(0, outerWidth - 48)
                spacing: 24

                // Hero: the total and what it runs towards.
                Column {
                    objectName: "hero"
                    width: parent.width
                    spacing: 6

                    QuibEyebrow {
                        text: Loc.L("milestones.hero.eyebrow")
                        color: Quib.textTertiary
                    }
                    Item {
                        width: parent.width
                        height: Math.max(total.height, subtitle.y + subtitle.height)

                        QuibText {
                            id: total
                            objectName: "milestonesTotal"
                            text: pageModel.totalText
                            face: "DMSerifDisplay-Regular"
                            size: 64
                            color: Quib.textPrimary
                        }
                        QuibText {
                            id: subtitle
                            objectName: "milestonesSubtitle"
                            x: total.width + 16
                            width: Math.max(0, parent.width - x)
                            anchors.baseline: total.baseline
                            bottomPadding: 8
                            text: pageModel.subtitle
                            face: "SpaceGrotesk-Light"
                            size: 15
                            weight: Font.Normal
                            color: Quib.textSecondary
                            wrapMode: Text.Wrap
                        }
                    }
                }

                Card {
                    objectName: "journeyCard"
                    width: parent.width

                    Item {
                        width: parent.width
                        height: Math.max(journeyHeader.height, since.y + since.height)

                        CardHeader {
                            id: journeyHeader
                            width: Math.min(implicitWidth, parent.width - since.width - 12)
                            eyebrow: Loc.L("milestones.journey.eyebrow")
                            title: pageModel.journeyTitle
                            titleName: "journeyTitle"
                        }
                        Loader {
                            id: since
                            anchors.right: parent.right
                            active: pageModel.sinceText !== ""
                            sourceComponent: QuibEyebrow {
                                objectName: "sinceText"
                                topPadding: 3
                                text: pageModel.sinceLine
                                color: Quib.textTertiary
                            }
                        }
                    }

                    // The line runs between the centres of the outer circles, filled up to
                    // where the total stands.
                    Item {
                        id: timeline
                        objectName: "timeline"
                        readonly property real lineLength: Math.max(width - 38, 0)
                        width: parent.width
                        height: 30 + nodeRow.height

                        Rectangle {
                            objectName: "timelineLine"
                            x: 19
                            y: 30 + 18
                            width: timeline.lineLength
                            height: 2
                            radius: 1
                            color: Quib.strokeHairline
                        }
                        Rectangle {
                            objectName: "timelineFill"
                            x: 19
                            y: 30 + 18
                            width: timeline.lineLength * pageModel.fill
                            height: 2
                            radius: 1
                            color: Quib.brandPrimary
                            visible: width > 0
                        }

                        Row {
                            id: nodeRow
                            y: 30
                            width: parent.width

                            Repeater {
                                model: pageModel.nodes

                                Column {
                                    id: node
                                    required property var modelData
                                    readonly property bool reached: modelData.state === "reached"
                                    readonly property bool next: modelData.state === "next"

                                    objectName: "milestoneNode"
                                    width: nodeRow.width / Math.max(1, pageModel.nodes.length)
                                    spacing: 10
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: modelData.caption === ""
                                                     ? modelData.label
                                                     : modelData.label + ", " + modelData.caption

                                    Item {
                                        objectName: "nodeCircle"
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: 38
                                        height: 38

                                        Rectangle {
                                            anchors.fill: parent
                                            radius: 19
                                            antialiasing: true
                                            color: node.reached ? Quib.brandPrimary
                                                                : Quib.surfaceBackground
                                        }
                                        // Rings are centred on the circle's edge.
                                        Rectangle {
                                            visible: !node.reached
                                            anchors.centerIn: parent
                                            width: 39.5
                                            height: 39.5
                                            radius: width / 2
                                            antialiasing: true
                                            color: "transparent"
                                            border.width: 1.5
                                            border.color: node.next
                                                          ? Qt.rgba(0.180392, 0.670588, 0.450980, 0.7)
                                                          : Qt.rgba(1, 1, 1, 0.16)
                                        }
                                        Rectangle {
                                            objectName: "nodeHalo"
                                            visible: node.next
                                            anchors.centerIn: parent
                                            width: 42
                                            height: 42
                                            radius: 21
                                            scale: 1.22
                                            antialiasing: true
                                            color: "transparent"
                                            border.width: 4
                                            border.color: Qt.rgba(0.180392, 0.670588, 0.450980, 0.1)
                                        }
                                        QuibSymbol {
                                            visible: node.reached
                                            anchors.centerIn: parent
                                            name: "checkmark"
                                            size: 15
                                            weight: "bold"
                                            color: Qt.rgba(0.062745, 0.152941, 0.109804, 1)
                                        }
                                    }
                                    QuibText {
                                        objectName: "nodeLabel"
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: node.modelData.label
                                        face: "GeistMono-Regular"
                                        size: 13
                                        weight: Font.Medium
                                        color: node.reached ? Quib.textPrimary : Quib.textSecondary
                                    }
                                    Loader {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        active: node.modelData.caption !== ""
                                        sourceComponent: QuibText {
                                            objectName: "nodeCaption"
                                            text: node.modelData.caption
                                            face: "GeistMono-Regular"
                                            size: 10
                                            weight: Font.Normal
                                            color: node.next ? Quib.brandPrimary
                                                             : Quib.textQuaternary
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Column {
                        objectName: "progressBlock"
                        width: parent.width
                        topPadding: 30
                        spacing: 9

                        Loader {
                            width: parent.width
                            active: pageModel.complete
                            visible: active
                            sourceComponent: QuibText {
                                objectName: "completeText"
                                text: Loc.L("milestones.progress.complete")
                                face: "SpaceGrotesk-Light"
                                size: 13
                                weight: Font.Normal
                                color: Quib.brandPrimary
                                wrapMode: Text.Wrap
                            }
                        }

                        // The sentence at the left, the counter at the right, on one baseline.
                        Loader {
                            width: parent.width
                            active: !pageModel.complete
                            visible: active
                            sourceComponent: Item {
                                height: Math.max(remain.height, counter.height)

                                Text {
                                    id: remain
                                    objectName: "remainSentence"
                                    width: Math.max(0, parent.width - counter.width - 12)
                                    text: pageModel.remainSentence
                                    textFormat: Text.RichText
                                    wrapMode: Text.Wrap
                                    font: Quib.face("SpaceGrotesk-Light", 13, Font.Normal)
                                    color: Quib.textSecondary
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: pageModel.remainPlain
                                }
                                QuibText {
                                    id: counter
                                    objectName: "milestonesCounter"
                                    anchors.right: parent.right
                                    anchors.baseline: remain.baseline
                                    text: pageModel.counterText
                                    face: "GeistMono-Regular"
                                    size: 11
                                    weight: Font.Normal
                                    color: Quib.textTertiary
                                }
                            }
                        }

                        Track {
                            objectName: "track"
                            width: parent.width
                            fraction: pageModel.trackFraction
                        }

                        Loader {
                            width: parent.width
                            active: !pageModel.complete
                            visible: active
                            sourceComponent: Text {
                                objectName: "projectionText"
                                topPadding: 5
                                text: pageModel.projectionText
                                textFormat: Text.RichText
                                wrapMode: Text.Wrap
                                font: Quib.face("SpaceGrotesk-Light", 13, Font.Normal)
                                color: Quib.textSecondary
                                Accessible.role: Accessible.StaticText
                                Accessible.name: pageModel.projectionPlain
                            }
                        }
                    }
                }

                Card {
                    id: heatmapCard
                    objectName: "heatmapCard"
                    width: parent.width

                    CardHeader {
                        eyebrow: Loc.L("milestones.heatmap.eyebrow")
                        title: Loc.L("milestones.heatmap.title")
                    }

                    // Weekday labels, then seven rows of twelve weeks, Monday on top.
                    Row {
                        objectName: "heatmapGrid"
                        width: parent.width
                        topPadding: 20
                        spacing: 10

                        Column {
                            id: rowLabels
                            spacing: 4

                            Repeater {
                                model: ["Mo", "", "Mi", "", "Fr", "", "So"]

                                QuibText {
                                    required property string modelData
                                    objectName: "heatmapRowLabel"
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    // A blank label still takes its row (the column skips
                                    // items without width).
                                    width: Math.max(1, implicitWidth)
                                    height: 15
                                    text: modelData
                                    face: "GeistMono-Regular"
                                    size: 10
                                    weight: Font.Normal
                                    color: Quib.textTertiary
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }

                        Column {
                            id: cells
                            readonly property real cellWidth: Math.max(0, (width - 11 * 4) / 12)
                            width: parent.width - rowLabels.width - 10
                            spacing: 4

                            Repeater {
                                model: 7

                                Row {
                                    id: weekdayRow
                                    required property int index
                                    spacing: 4

                                    Repeater {
                                        model: pageModel.heatmap

                                        Rectangle {
                                            required property var modelData
                                            objectName: "heatmapCell"
                                            width: cells.cellWidth
                                            height: 15
                                            radius: 3
                                            antialiasing: true
                                            color: Quib.heatmapLevels[modelData[weekdayRow.index]]
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Item {
                        objectName: "heatmapLegend"
                        width: parent.width
                        height: legend.height + 14

                        Row {
                            id: legend
                            anchors.right: parent.right
                            y: 14
                            spacing: 6

                            QuibText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: Loc.L("milestones.heatmap.less")
                                face: "GeistMono-Regular"
                                size: 10
                                weight: Font.Normal
                                font.capitalization: Font.AllUppercase
                                color: Quib.textTertiary
                            }
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 3

                                Repeater {
                                    model: Quib.heatmapLevels

                                    Rectangle {
                                        required property color modelData
                                        objectName: "legendSwatch"
                                        width: 11
                                        height: 11
                                        radius: 2
                                        antialiasing: true
                                        color: modelData
                                    }
                                }
                            }
                            QuibText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: Loc.L("milestones.heatmap.more")
                                face: "GeistMono-Regular"
                                size: 10
                                weight: Font.Normal
                                font.capitalization: Font.AllUppercase
                                color: Quib.textTertiary
                            }
                        }
                    }
                }
            }
        }
    }
}
