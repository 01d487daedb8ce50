// The onboarding's segmented selector. A view without state of its own: `selection` names the
// option drawn as chosen (a value no option has highlights none), and a click on an option,
// the chosen one too, reports its value; the owner draws it again with the new selection.
//
//     OBSegment {
//         options: [{ value: "groq", label: "Groq", sub: Loc.L("…") }, { value: "ollama", label: "Ollama" }]
//         selection: setup.provider
//         onSelect: value => setup.selectProvider(value)
//     }
import QtQuick
import Vexlo

Item {
    id: segment

    // Each option: { value, label (a finished text), sub (optional, already localised) }.
    property var options: []
    property var selection

    signal select(var value)

    implicitWidth: 200
    implicitHeight: row.implicitHeight + 6

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Quib.surfaceCard

        QuibHairlineBorder {
            radius: 6
        }
    }

    Row {
        id: row
        x: 3
        y: 3
        width: segment.width - 6
        spacing: 4

        Repeater {
            id: repeater
            model: segment.options

            QuibButton {
                id: option

                required property var modelData
                required property int index
                readonly property bool selected: modelData.value === segment.selection
                readonly property bool hasSub: modelData.sub !== undefined && modelData.sub !== null
                                               && modelData.sub !== ""

                objectName: "segmentOption_" + modelData.value
                width: (row.width - row.spacing * (repeater.count - 1)) / Math.max(1, repeater.count)
                text: modelData.label
                accessibleName: hasSub ? modelData.label + ", " + modelData.sub : modelData.label
                checkable: false
                Accessible.checkable: true
                Accessible.checked: selected
                horizontalPadding: 4
                topPadding: 6
                bottomPadding: 6
                onClicked: segment.select(modelData.value)

                contentItem: Item {
                    implicitWidth: labelRow.implicitWidth
                    implicitHeight: labelRow.implicitHeight

                    Row {
                        id: labelRow
                        anchors.centerIn: parent
                        spacing: 4

                        QuibText {
                            objectName: "segmentLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: option.modelData.label
                            face: "SpaceGrotesk-Light"
                            size: 12
                            weight: option.selected ? Font.DemiBold : Font.Medium
                            color: option.selected ? OB.brandOn : Quib.textSecondary
                        }
                        QuibText {
                            objectName: "segmentSub"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: option.hasSub
                            text: option.hasSub ? option.modelData.sub : ""
                            face: "SpaceGrotesk-Light"
                            size: 10
                            color: option.selected ? OB.brandOn : Quib.textSecondary
                            opacity: 0.7
                        }
                    }
                }

                background: Rectangle {
                    objectName: "segmentFill"
                    radius: 6
                    color: option.selected ? Quib.brandPrimary : "transparent"
                }
            }
        }
    }
}
