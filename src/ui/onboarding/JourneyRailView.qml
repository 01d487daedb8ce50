// The left column of the onboarding window: the brand, the phases of the journey as nodes joined
// by connectors, and the beta badge at the bottom. Each phase is done, active or upcoming against
// the first entry of `phases` that is the active phase (the first row when none is). A drawing
// without state of its own; texts follow the application language.
//
//     JourneyRailView { width: 248; activePhase: controller.step.phase; phases: controller.phases }
import QtQuick
import Vexlo

Rectangle {
    id: rail

    // The phase of the step on screen ("discover").
    property string activePhase
    // The phases to list, top to bottom, each with `name`, `labelKey` and `subKey`.
    property var phases: []

    readonly property int activePosition: {
        for (let position = 0; position < phases.length; ++position) {
            if (phases[position].name === activePhase)
                return position
        }
        return 0
    }
    // What the rows take at least: 40, or more when their texts need it.
    readonly property real rowsMinimumHeight: {
        let total = 0
        for (let position = 0; position < rows.count; ++position) {
            const row = rows.itemAt(position)
            if (row)
                total += row.minimumHeight + row.gap
        }
        return total
    }
    readonly property real fixedHeight: 26 + brand.height + badge.height + 26
    // The rows share the spare height with the space below them: each row (with the gap under
    // it) takes an equal share, unless it needs more.
    readonly property real rowShare: (height - fixedHeight) / (rows.count + 1)

    implicitWidth: 248
    implicitHeight: fixedHeight + rowsMinimumHeight
    color: OB.bgSunken

    Column {
        x: 22
        y: 26
        width: rail.width - 44

        Item {
            id: brand
            objectName: "railBrand"
            width: parent.width
            height: 18 + brandRow.height + 30

            Row {
                id: brandRow
                y: 18
                spacing: 11

                PulseMark {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 26
                }
                QuibText {
                    objectName: "railProductName"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Vexlo"
                    face: "DMSerifDisplay-Regular"
                    size: 20
                    tracking: -0.4
                    color: Quib.textPrimary
                }
            }
        }

        Repeater {
            id: rows
            model: rail.phases

            Item {
                id: row

                required property int index
                required property var modelData

                readonly property string look: index < rail.activePosition ? "done"
                                               : index === rail.activePosition ? "active" : "upcoming"
                readonly property bool last: index === rows.count - 1
                readonly property real gap: last ? 0 : 18
                readonly property real minimumHeight: Math.max(40, texts.y + texts.implicitHeight)

                objectName: "railRow"
                width: parent.width
                height: Math.max(minimumHeight + gap, rail.rowShare)

                Item {
                    width: 22
                    height: row.height - row.gap

                    Rectangle {
                        objectName: "railConnector"
                        visible: !row.last
                        x: (parent.width - width) / 2
                        y: 11
                        width: 1.5
                        height: parent.height - 11
                        color: row.look === "done" ? Quib.brandMuted : Quib.strokeHairline
                        antialiasing: true
                    }

                    // The faint ring around the active node, 2 beyond its edge.
                    Rectangle {
                        objectName: "railHalo"
                        visible: row.look === "active"
                        x: -2
                        y: -2
                        width: 26
                        height: 26
                        radius: 13
                        color: "transparent"
                        border.width: 4
                        border.color: Quib.brandFaint
                        antialiasing: true
                    }

                    Rectangle {
                        objectName: "railNode"
                        width: 22
                        height: 22
                        radius: 11
                        color: row.look === "done" ? Quib.brandPrimary : OB.bgSunken
                        border.width: 1.5
                        border.color: row.look === "upcoming" ? Quib.strokeStrong : Quib.brandPrimary
                        antialiasing: true

                        QuibSymbol {
                            objectName: "railCheck"
                            anchors.centerIn: parent
                            visible: row.look === "done"
                            name: "checkmark"
                            size: 11
                            weight: "bold"
                            color: OB.brandOn
                        }

                        Rectangle {
                            objectName: "railDot"
                            anchors.centerIn: parent
                            visible: row.look !== "done"
                            width: 7
                            height: 7
                            radius: 3.5
                            color: row.look === "active" ? Quib.brandPrimary : Quib.textQuaternary
                            antialiasing: true
                        }
                    }
                }

                Column {
                    id: texts
                    x: 22 + 13
                    y: 1
                    width: parent.width - x
                    spacing: 1

                    QuibText {
                        objectName: "railLabel"
                        width: parent.width
                        text: Loc.L(row.modelData.labelKey)
                        face: "SpaceGrotesk-Light"
                        size: 13.5
                        weight: row.look === "active" ? Font.DemiBold : Font.Normal
                        color: row.look === "done" ? Quib.textSecondary
                                                    : row.look === "active" ? Quib.textPrimary : Quib.textTertiary
                        wrapMode: Text.Wrap
                    }
                    QuibText {
                        objectName: "railSub"
                        width: parent.width
                        text: Loc.L(row.modelData.subKey)
                        face: "GeistMono-Regular"
                        size: 9
                        weight: Font.Normal
                        tracking: 0.9
                        font.capitalization: Font.AllUppercase
                        color: Quib.textQuaternary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    Item {
        id: badge
        objectName: "railBadge"
        x: 22
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 26
        width: badgeRow.width
        height: 18 + badgeRow.height

        Row {
            id: badgeRow
            y: 18
            spacing: 7

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 5
                height: 5
                radius: 2.5
                color: Quib.brandPrimary
                antialiasing: true
            }
            QuibText {
                objectName: "railBadgeText"
                anchors.verticalCenter: parent.verticalCenter
                text: Loc.L("onboarding.beta")
                face: "GeistMono-Regular"
                size: 9.5
                weight: Font.Normal
                tracking: 0.76
                font.capitalization: Font.AllUppercase
                color: Quib.textQuaternary
            }
        }
    }

    // Separates the rail from the stage.
    QuibHairline {
        vertical: true
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }
}
