// The home page: the speaking-speed factor beside a fixed reminder of the dictation shortcut,
// today's figures above the all-time ones, the weekly chart beside the milestone ring, the
// newest dictations and the quick settings, in one scrolling column at most 1280 wide. Every
// figure comes from the history as it is now; the page keeps no state of its own and changes
// nothing but through the recent list's delete.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: page

    required property DashboardActions actions
    readonly property QtObject history: typeof transcriptionStore !== "undefined"
                                        ? transcriptionStore : null

    signal openMilestones()
    signal openDictionary()
    signal openSnippets()
    signal openSettings()

    objectName: "homePage"
    color: Quib.surfaceBackground

    HomeViewModel {
        id: home
        store: page.history
    }

    SettingValue {
        id: recognitionLanguage
        key: "language"
        fallback: "de"
    }

    // A figure a screen reader reads as it shows.
    component Figure: QuibText {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // One key of the shortcut reminder.
    component KeyCap: Item {
        property alias label: capText.text

        implicitWidth: capText.implicitWidth + 10
        implicitHeight: capText.implicitHeight + 4
        Accessible.role: Accessible.StaticText
        Accessible.name: label

        Rectangle {
            anchors.fill: parent
            radius: 4
            color: Qt.rgba(1, 1, 1, 0.06)
            antialiasing: true
            QuibHairlineBorder {
                radius: 4
            }
        }
        QuibText {
            id: capText
            anchors.centerIn: parent
            face: "GeistMono-Regular"
            size: 10
            weight: Font.Medium
            color: Quib.textSecondary
            Accessible.ignored: true
        }
    }

    // One of today's figures: the value over its label.
    component TodayMetric: Column {
        property alias value: valueText.text
        property alias valueName: valueText.objectName
        property alias label: labelText.text

        Layout.fillWidth: true
        Layout.preferredWidth: 0
        Layout.alignment: Qt.AlignVCenter
        leftPadding: 16
        rightPadding: 16
        spacing: 2

        Figure {
            id: valueText
            face: "DMSerifDisplay-Regular"
            size: 20
            color: Quib.textPrimary
        }
        QuibEyebrow {
            id: labelText
            width: Math.min(implicitWidth, parent.width - 32)
            elide: Text.ElideRight
            color: Quib.textTertiary
        }
    }

    component StatColumn: Column {
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        Layout.alignment: Qt.AlignVCenter
        leftPadding: 16
        rightPadding: 16
        topPadding: 8
        bottomPadding: 8
        spacing: 3
    }

    component StatCaption: Figure {
        width: parent ? parent.width - 32 : implicitWidth
        face: "SpaceGrotesk-Light"
        size: 11.5
        color: Quib.textTertiary
        wrapMode: Text.Wrap
    }

    component VerticalRule: QuibHairline {
        vertical: true
        Layout.fillHeight: true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        QuibToolbar {
            Layout.fillWidth: true
            title: Loc.L("dashboard.nav.home")
            crumb: home.crumb

            ToolbarActionButtons {
                actions: page.actions
                showSearch: true
            }
        }

        Flickable {
            id: scroller
            objectName: "homeScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: frame.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            // The padded column, centred in the scroller's width.
            Item {
                id: frame
                objectName: "homeColumn"
                width: Math.min(1280, scroller.width)
                height: content.implicitHeight + 24 + 40
                x: (scroller.width - width) / 2

                Column {
                    id: content
                    objectName: "homeContent"
                    x: 24
                    y: 24
                    width: frame.width - 48
                    spacing: 24

                    // The speed factor at the left, the shortcut reminder at the right, or
                    // below it where the two do not fit side by side.
                    GridLayout {
                        objectName: "heroGrid"
                        width: parent.width
                        columns: hero.implicitWidth + 24 + readyPill.implicitWidth <= width ? 2 : 1
                        columnSpacing: 24
                        rowSpacing: 16

                        Column {
                            id: hero
                            Layout.alignment: Qt.AlignBottom
                            Layout.fillWidth: true
                            spacing: 0

                            QuibEyebrow {
                                text: Loc.L("home.hero.eyebrow")
                                color: Quib.textTertiary
                            }
                            Item {
                                width: factor.implicitWidth + 12 + subtitle.implicitWidth
                                height: factor.implicitHeight + 6

                                Figure {
                                    id: factor
                                    objectName: "speedFactor"
                                    y: 6
                                    text: home.speedFactor
                                    face: "DMSerifDisplay-Regular"
                                    size: 64
                                    color: Quib.brandPrimary
                                }
                                Figure {
                                    id: subtitle
                                    x: factor.implicitWidth + 12
                                    anchors.baseline: factor.baseline
                                    text: Loc.L("home.hero.subtitle")
                                    face: "SpaceGrotesk-Light"
                                    size: 15
                                    color: Quib.textSecondary
                                }
                            }
                        }

                        // Always the shortcut as it ships; it reads nothing and takes no click.
                        Rectangle {
                            id: readyPill
                            objectName: "readyPill"
                            Layout.alignment: Qt.AlignBottom
                            implicitWidth: pillRow.implicitWidth + 32
                            implicitHeight: pillRow.implicitHeight + 24
                            radius: 12
                            color: Quib.surfaceCard
                            antialiasing: true

                            QuibHairlineBorder {
                                radius: 12
                            }

                            Row {
                                id: pillRow
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 13

                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 34
                                    height: 34
                                    radius: 17
                                    color: Qt.rgba(Quib.brandPrimary.r, Quib.brandPrimary.g,
                                                   Quib.brandPrimary.b, 0.14)
                                    border.width: 0.5
                                    border.color: Qt.rgba(Quib.brandPrimary.r, Quib.brandPrimary.g,
                                                          Quib.brandPrimary.b, 0.32)
                                    antialiasing: true

                                    QuibSymbol {
                                        anchors.centerIn: parent
                                        name: "mic.fill"
                                        size: 15
                                        color: Quib.brandMint
                                    }
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 6

                                    QuibEyebrow {
                                        text: Loc.L("home.ready.eyebrow")
                                        color: Quib.textTertiary
                                    }
                                    Row {
                                        spacing: 6

                                        Repeater {
                                            // Option and Space, as the keys are named here.
                                            model: ["Alt", "Space"]
                                            KeyCap {
                                                required property string modelData
                                                objectName: "readyKey"
                                                anchors.verticalCenter: parent.verticalCenter
                                                label: modelData
                                            }
                                        }
                                        Figure {
                                            anchors.verticalCenter: parent.verticalCenter
                                            leftPadding: 3
                                            text: Loc.L("home.ready.hint")
                                            face: "SpaceGrotesk-Light"
                                            size: 13
                                            color: Quib.textSecondary
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // Today above the all-time figures, in one card.
                    Rectangle {
                        objectName: "statPanel"
                        width: parent.width
                        height: panelColumn.height
                        radius: 14
                        color: Quib.surfaceCard
                        antialiasing: true

                        Column {
                            id: panelColumn
                            width: parent.width

                            RowLayout {
                                objectName: "todayStrip"
                                width: parent.width
                                height: Math.max(76, implicitHeight)
                                spacing: 0

                                QuibEyebrow {
                                    Layout.fillHeight: true
                                    leftPadding: 18
                                    rightPadding: 18
                                    verticalAlignment: Text.AlignVCenter
                                    text: Loc.L("home.today.eyebrow")
                                    color: Quib.textTertiary
                                }
                                VerticalRule {}
                                TodayMetric {
                                    valueName: "todayWords"
                                    value: home.todayWords
                                    label: Loc.L("home.today.words")
                                }
                                VerticalRule {}
                                TodayMetric {
                                    valueName: "todayDictations"
                                    value: home.todayDictations
                                    label: Loc.L("home.today.dictations")
                                }
                                VerticalRule {}
                                TodayMetric {
                                    valueName: "todayActive"
                                    value: home.todayActive
                                    label: Loc.L("home.today.active")
                                }
                            }

                            QuibHairline {
                                width: parent.width
                            }

                            RowLayout {
                                objectName: "statRow"
                                width: parent.width
                                height: Math.max(76, implicitHeight)
                                spacing: 0

                                StatColumn {
                                    QuibEyebrow {
                                        text: Loc.L("home.stats.timesaved")
                                        color: Quib.textTertiary
                                    }
                                    Figure {
                                        objectName: "timeSaved"
                                        text: home.timeSaved
                                        face: "DMSerifDisplay-Regular"
                                        size: 20
                                        color: Quib.textPrimary
                                    }
                                    StatCaption {
                                        text: Loc.L("home.stats.timesaved.total")
                                    }
                                }
                                VerticalRule {}
                                // The whole column opens the milestones.
                                QuibButton {
                                    id: wordsButton
                                    objectName: "wordsColumn"
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 0
                                    Layout.fillHeight: true
                                    padding: 0
                                    accessibleName: Loc.L("home.stats.words")
                                    background: Item {}
                                    onClicked: page.openMilestones()

                                    contentItem: Item {
                                        implicitHeight: wordsColumn.implicitHeight

                                        StatColumn {
                                            id: wordsColumn
                                            width: parent.width
                                            anchors.verticalCenter: parent.verticalCenter

                                            Item {
                                                width: parent.width - 32
                                                height: wordsEyebrow.implicitHeight

                                                QuibEyebrow {
                                                    id: wordsEyebrow
                                                    text: Loc.L("home.stats.words")
                                                    color: Quib.textTertiary
                                                }
                                                QuibSymbol {
                                                    anchors.right: parent.right
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    name: "chevron.right"
                                                    size: 10
                                                    color: Quib.textQuaternary
                                                }
                                            }
                                            Figure {
                                                objectName: "wordsTotal"
                                                text: home.wordsTotal
                                                face: "DMSerifDisplay-Regular"
                                                size: 20
                                                color: Quib.textPrimary
                                            }
                                            StatCaption {
                                                objectName: "wordsCaption"
                                                text: home.wordsCaption
                                            }
                                        }
                                    }
                                }
                                VerticalRule {}
                                StatColumn {
                                    QuibEyebrow {
                                        text: Loc.L("home.stats.streak")
                                        color: Quib.textTertiary
                                    }
                                    Item {
                                        width: streakNumber.implicitWidth + 7 + streakUnit.implicitWidth
                                        height: streakNumber.implicitHeight

                                        Figure {
                                            id: streakNumber
                                            objectName: "streakNumber"
                                            text: String(home.streak)
                                            face: "DMSerifDisplay-Regular"
                                            size: 20
                                            color: Quib.brandPrimary
                                        }
                                        Figure {
                                            id: streakUnit
                                            objectName: "streakUnit"
                                            x: streakNumber.implicitWidth + 7
                                            anchors.baseline: streakNumber.baseline
                                            text: home.streakUnit
                                            face: "SpaceGrotesk-Light"
                                            size: 11.5
                                            color: Quib.textTertiary
                                        }
                                    }
                                    // Twelve days, today at the right, drawn from the streak
                                    // number alone.
                                    Item {
                                        objectName: "streakChain"
                                        width: chain.width
                                        height: 16 + 5

                                        Row {
                                            id: chain
                                            y: 5
                                            height: 16
                                            spacing: 3

                                            Repeater {
                                                model: home.streakBars
                                                Item {
                                                    required property var modelData
                                                    width: 5
                                                    height: 16

                                                    Rectangle {
                                                        objectName: "streakBar"
                                                        anchors.bottom: parent.bottom
                                                        width: 5
                                                        height: modelData.height
                                                        radius: 2
                                                        color: modelData.fill
                                                        antialiasing: true

                                                        Loader {
                                                            anchors.fill: parent
                                                            active: modelData.outlined
                                                            sourceComponent: Rectangle {
                                                                objectName: "streakOutline"
                                                                radius: 2
                                                                color: "transparent"
                                                                border.width: 1
                                                                border.color: Qt.rgba(
                                                                        Quib.brandMint.r,
                                                                        Quib.brandMint.g,
                                                                        Quib.brandMint.b, 0.55)
                                                                antialiasing: true
                                                            }
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }

                        QuibHairlineBorder {
                            radius: 14
                        }
                    }

                    // The chart beside the ring; the ring below it where the chart would get
                    // too narrow for its figures.
                    GridLayout {
                        objectName: "twoUp"
                        width: parent.width
                        columns: width >= 360 + 12 + 320 ? 2 : 1
                        columnSpacing: 12
                        rowSpacing: 12

                        HomeWeeklyChart {
                            objectName: "weeklyChart"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 0
                            Layout.alignment: Qt.AlignTop
                            weeks: WeeklyChartModel {
                                store: page.history
                                weekCount: 8
                                chartHeight: 110
                            }
                        }
                        HomeMilestoneRing {
                            objectName: "milestoneRing"
                            Layout.preferredWidth: 320
                            Layout.fillWidth: parent.columns === 1
                            Layout.alignment: Qt.AlignTop
                            progress: home.milestone
                            onOpen: page.openMilestones()
                        }
                    }

                    HomeRecentList {
                        width: parent.width
                        entries: HomeRecentListModel {
                            store: page.history
                        }
                        onDeleteRequested: entryId => entries.remove(entryId)
                    }

                    HomeQuickAccess {
                        width: parent.width
                        recognitionLanguage: String(recognitionLanguage.value)
                        onOpenLanguage: page.openSettings()
                        onOpenDictionary: page.openDictionary()
                        onOpenSnippets: page.openSnippets()
                    }
                }
            }
        }
    }
}
