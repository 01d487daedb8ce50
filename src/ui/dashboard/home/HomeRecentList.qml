// The newest dictations in a card: one line each, which a click opens in place into the whole
// text, the switch to the recognised text (for entries that kept a non-empty one), the word
// count, copy and delete. At most one row is open. The list keeps only which row is open and
// whose raw text is shown, both gone when the list is made again; deleting asks nothing.
//
//     HomeRecentList {
//         entries: HomeRecentListModel { store: transcriptionStore }
//         onDeleteRequested: entryId => entries.remove(entryId)
//     }
import QtQuick
import QtQuick.Layouts
import Vexlo

Column {
    id: list

    property HomeRecentListModel entries: HomeRecentListModel {}
    // The id of the open row, and of the entry whose raw text shows; "" for none.
    property string openID: ""
    property string showRawID: ""

    signal deleteRequested(string entryId)
    // The header's link.
    signal search()

    function toggle(entryId, hasRaw) {
        if (openID === entryId) {
            openID = ""
            return
        }
        openID = entryId
        if (!hasRaw)
            showRawID = ""
    }

    function remove(entryId) {
        openID = ""
        deleteRequested(entryId)
    }

    objectName: "recentList"
    spacing: 12

    Item {
        width: parent.width
        height: Math.max(title.implicitHeight, link.implicitHeight)

        QuibText {
            id: title
            objectName: "recentTitle"
            text: Loc.L("home.recent.title")
            face: "DMSerifDisplay-Regular"
            size: 22
            color: Quib.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        QuibButton {
            id: link
            objectName: "recentSearch"
            anchors.right: parent.right
            anchors.baseline: title.baseline
            padding: 0
            text: Loc.L("home.recent.search")
            background: Item {}
            contentItem: QuibText {
                text: link.text
                face: "GeistMono-Regular"
                size: 11
                weight: Font.Medium
                tracking: 0.66
                font.capitalization: Font.AllUppercase
                color: Quib.textSecondary
            }
            onClicked: list.search()
        }
    }

    Item {
        objectName: "recentCard"
        width: parent.width
        height: list.entries.count === 0 ? emptyText.implicitHeight + 40 : rows.implicitHeight

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Quib.surfaceCard
            antialiasing: true
        }

        QuibText {
            id: emptyText
            objectName: "recentEmpty"
            visible: list.entries.count === 0
            x: 20
            y: 20
            width: parent.width - 40
            text: Loc.L("home.recent.empty")
            face: "SpaceGrotesk-Light"
            size: 13
            color: Quib.textTertiary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Column {
            id: rows
            width: parent.width

            Repeater {
                model: list.entries
                delegate: row
            }
        }

        QuibHairlineBorder {
            radius: 14
        }
    }

    Component {
        id: row

        Column {
            id: entryRow

            required property int index
            required property string entryId
            required property string entryText
            required property string rawText
            required property bool hasRaw
            required property string timeText
            required property string appName
            required property var wordCount

            readonly property bool open: list.openID === entryId
            readonly property bool showingRaw: hasRaw && list.showRawID === entryId
            readonly property string shownText: showingRaw ? rawText : entryText

            objectName: "recentRow"
            width: rows.width

            // Only between rows.
            Loader {
                active: entryRow.index > 0
                width: parent.width
                sourceComponent: QuibHairline {
                    objectName: "recentSeparator"
                }
            }

            QuibButton {
                id: line
                objectName: "recentRowLine"
                width: parent.width
                leftPadding: 20
                rightPadding: 20
                topPadding: 11
                bottomPadding: 11
                accessibleName: entryRow.timeText + " " + entryRow.entryText
                background: Item {}
                onClicked: list.toggle(entryRow.entryId, entryRow.hasRaw)

                contentItem: RowLayout {
                    spacing: 12

                    QuibText {
                        objectName: "recentTime"
                        Layout.preferredWidth: 44
                        Layout.alignment: Qt.AlignVCenter
                        text: entryRow.timeText
                        face: "GeistMono-Regular"
                        size: 11
                        weight: Font.Normal
                        color: Quib.textTertiary
                    }
                    Rectangle {
                        objectName: "recentDot"
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 6
                        implicitHeight: 6
                        radius: 3
                        color: entryRow.hasRaw ? Quib.brandPrimary : Quib.textQuaternary
                        antialiasing: true
                    }
                    Item {
                        objectName: "recentBadge"
                        visible: entryRow.hasRaw
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: badgeText.implicitWidth + 10
                        implicitHeight: badgeText.implicitHeight + 2

                        Rectangle {
                            anchors.fill: parent
                            radius: 4
                            color: "transparent"
                            border.width: 0.5
                            border.color: Qt.rgba(Quib.brandPrimary.r, Quib.brandPrimary.g,
                                                  Quib.brandPrimary.b, 0.28)
                            antialiasing: true
                        }
                        QuibText {
                            id: badgeText
                            anchors.centerIn: parent
                            text: Loc.L("home.recent.ai")
                            face: "GeistMono-Regular"
                            size: 10
                            weight: Font.Medium
                            tracking: 0.6
                            color: Quib.brandPrimary
                        }
                    }
                    QuibText {
                        objectName: "recentText"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        text: entryRow.entryText
                        face: "SpaceGrotesk-Light"
                        size: 13
                        color: Quib.textPrimary
                        wrapMode: entryRow.open ? Text.Wrap : Text.NoWrap
                        elide: entryRow.open ? Text.ElideNone : Text.ElideRight
                        maximumLineCount: entryRow.open ? 100000 : 1
                    }
                    QuibText {
                        objectName: "recentApp"
                        visible: !entryRow.open && entryRow.appName !== ""
                        Layout.alignment: Qt.AlignVCenter
                        text: entryRow.appName.toUpperCase()
                        face: "GeistMono-Regular"
                        size: 10
                        weight: Font.Normal
                        tracking: 0.6
                        color: Quib.textQuaternary
                    }
                }
            }

            Loader {
                active: entryRow.open
                width: parent.width
                sourceComponent: detail
            }

            Component {
                id: detail

                Column {
                    objectName: "recentDetail"
                    leftPadding: 76
                    rightPadding: 20
                    topPadding: 4
                    bottomPadding: 18
                    spacing: 12

                    Loader {
                        active: entryRow.hasRaw
                        sourceComponent: Rectangle {
                            objectName: "recentRawSwitch"
                            implicitWidth: segments.implicitWidth + 4
                            implicitHeight: segments.implicitHeight + 4
                            radius: 7
                            color: Quib.surfaceSunken
                            antialiasing: true

                            QuibHairlineBorder {
                                radius: 7
                            }

                            Row {
                                id: segments
                                x: 2
                                y: 2
                                spacing: 2

                                RawSwitchSegment {
                                    objectName: "recentCleaned"
                                    text: Loc.L("home.recent.cleaned")
                                    active: !entryRow.showingRaw
                                    onClicked: list.showRawID = ""
                                }
                                RawSwitchSegment {
                                    objectName: "recentOriginal"
                                    text: Loc.L("home.recent.original")
                                    active: entryRow.showingRaw
                                    onClicked: list.showRawID = entryRow.entryId
                                }
                            }
                        }
                    }

                    QuibText {
                        objectName: "recentDetailText"
                        width: rows.width - 96
                        text: entryRow.shownText
                        face: "SpaceGrotesk-Light"
                        size: 14
                        lineSpacing: 4
                        color: Quib.textPrimary
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }

                    Row {
                        spacing: 16

                        QuibText {
                            objectName: "recentWordCount"
                            anchors.verticalCenter: parent.verticalCenter
                            text: Loc.L("home.recent.wordcount", entryRow.wordCount)
                            face: "GeistMono-Regular"
                            size: 10
                            weight: Font.Normal
                            tracking: 0.6
                            font.capitalization: Font.AllUppercase
                            color: Quib.textQuaternary
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        DetailButton {
                            objectName: "recentCopy"
                            text: Loc.L("home.recent.copy")
                            symbol: "doc.on.doc"
                            onClicked: list.entries.copyPlainText(entryRow.shownText)
                        }
                        DetailButton {
                            objectName: "recentDelete"
                            text: Loc.L("home.recent.delete")
                            symbol: "trash"
                            danger: true
                            onClicked: list.remove(entryRow.entryId)
                        }
                    }
                }
            }
        }
    }

    component RawSwitchSegment: QuibButton {
        id: segment

        property bool active: false

        leftPadding: 10
        rightPadding: 10
        topPadding: 4
        bottomPadding: 4
        contentItem: QuibText {
            text: segment.text
            face: "GeistMono-Regular"
            size: 10
            weight: Font.Normal
            tracking: 0.4
            font.capitalization: Font.AllUppercase
            color: segment.active ? Quib.textPrimary : Quib.textTertiary
        }
        background: Rectangle {
            radius: 5
            color: segment.active ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
        }
    }

    component DetailButton: QuibButton {
        id: action

        property string symbol
        property bool danger: false
        readonly property color tint: danger ? Quib.statusError : Quib.textSecondary

        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        padding: 0
        background: Item {}
        contentItem: Row {
            spacing: 6
            QuibSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: action.symbol
                size: 11
                color: action.tint
            }
            QuibText {
                anchors.verticalCenter: parent.verticalCenter
                text: action.text
                face: "SpaceGrotesk-Light"
                size: 12
                color: action.tint
            }
        }
    }
}
