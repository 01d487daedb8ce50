// The improve panel's content: a header with the pulsing dot, the title and the close button; a
// row for the progress or outcome, or the before and after texts with the changed words marked;
// and an action row (undo hint and done after a replacement, retry after an error). It follows
// the controller's state; the panel rebuilds it when the window changes height.
import QtQuick
import QtQuick.Controls
import Vexlo

Item {
    id: view

    // Reads `state` (a SelectionImproveState).
    required property QtObject controller
    // hide() for done and close, retry() for retry.
    required property QtObject panel

    readonly property var improveState: controller.state
    readonly property string kind: SelectionImproveText.kindName(improveState.kind)
    // Set once the view is on screen, never back.
    property bool animating: false

    readonly property real topPadding: 18
    readonly property real sidePadding: 22
    readonly property real bottomPadding: 16
    readonly property real spacing: 12
    readonly property real headerHeight: 24
    readonly property real actionsHeight: 30
    // What the content may take: layouts here do not compress, so texts are bounded by it.
    readonly property real contentLimit: height - topPadding - bottomPadding - headerHeight
                                         - actionsHeight - 2 * spacing

    Component.onCompleted: animating = true

    QuibPanelBackground {
        anchors.fill: parent
    }

    Column {
        x: view.sidePadding
        y: view.topPadding
        width: view.width - 2 * view.sidePadding
        spacing: view.spacing

        QuibPanelHeader {
            width: parent.width
            height: view.headerHeight
            name: "improve"
            title: Loc.L(view.kind === "replaced" ? "improve.replaced.eyebrow"
                                                  : "improve.eyebrow").toUpperCase()
            animating: view.animating
            onClose: view.panel.hide()
        }

        Loader {
            id: content
            width: parent.width
            height: Math.min(item ? item.implicitHeight : 0, view.contentLimit)
            sourceComponent: view.kind === "replaced" ? beforeAfter : stateRow
        }

        Loader {
            width: parent.width
            height: view.actionsHeight
            sourceComponent: view.kind === "replaced" ? replacedActions
                                                      : view.kind === "error" ? errorActions : null
        }
    }

    Component {
        id: stateRow

        QuibStateRow {
            objectName: "improveStateRow"
            readonly property var look: ({
                "idle": ["doc.on.clipboard", "improve.reading"],
                "capturing": ["doc.on.clipboard", "improve.reading"],
                "improving": ["wand.and.stars", "improve.improving"],
                "unchanged": ["checkmark.seal.fill", "improve.unchanged"],
                "error": ["exclamationmark.triangle.fill", ""]
            })[view.kind] || ["doc.on.clipboard", "improve.reading"]
            icon: look[0]
            // The controller's message as it stands, never a key.
            title: view.kind === "error" ? view.improveState.message : Loc.L(look[1] + ".title")
            detail: Loc.L(view.kind === "error" ? "improve.error.detail" : look[1] + ".detail")
            tint: view.kind === "error" ? Quib.statusWarning : Quib.brandPrimary
            animating: view.animating
        }
    }

    // One labelled text: at most three lines that shrink to 0.86 before they are cut, or, for a
    // long text, a selectable block that scrolls within 88.
    component TextBlock: Column {
        id: block

        property string label
        property color labelColor
        property string markup
        // The words as they are shown, for screen readers.
        property string plainText
        property bool isLong
        property bool tinted
        // The most the body may take (the panel's content is bounded).
        property real bodyLimit: 1000

        readonly property real inset: tinted ? 8 : 0
        readonly property real bodyHeight: (isLong ? Math.min(88, longBody.contentHeight)
                                                   : Math.min(shortMeasure.implicitHeight,
                                                              bodyLimit - 2 * inset))
        readonly property real fixedHeight: labelText.implicitHeight + spacing + 2 * inset

        spacing: 4

        QuibText {
            id: labelText
            objectName: block.objectName ? block.objectName + "Label" : ""
            text: block.label.toUpperCase()
            face: "GeistMono-Regular"
            size: 9.5
            weight: Font.Medium
            tracking: 1.4
            color: block.labelColor
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Rectangle {
            width: block.width
            height: block.bodyHeight + 2 * block.inset
            radius: 8
            color: block.tinted ? Quib.brandFaint : "transparent"
            antialiasing: true

            // Three lines at full size, for the natural height.
            Text {
                id: shortMeasure
                visible: false
                width: parent.width - 2 * block.inset
                text: block.markup
                textFormat: Text.StyledText
                font: Quib.face("SpaceGrotesk-Light", 14, Font.Medium)
                lineHeightMode: Text.FixedHeight
                lineHeight: fullMetrics.height + 2
                wrapMode: Text.Wrap
                maximumLineCount: 3
                FontMetrics { id: fullMetrics; font: shortMeasure.font }
            }

            Text {
                objectName: block.objectName ? block.objectName + "Text" : ""
                visible: !block.isLong
                x: block.inset
                y: block.inset
                width: parent.width - 2 * block.inset
                height: block.bodyHeight
                text: block.markup
                textFormat: Text.StyledText
                font: Quib.face("SpaceGrotesk-Light", 14, Font.Medium)
                fontSizeMode: Text.Fit
                minimumPixelSize: 12
                lineHeightMode: Text.FixedHeight
                lineHeight: fullMetrics.height + 2
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                clip: true
                Accessible.role: Accessible.StaticText
                Accessible.name: block.plainText
            }

            Flickable {
                id: scroller
                objectName: block.objectName ? block.objectName + "Scroll" : ""
                visible: block.isLong
                enabled: block.isLong
                x: block.inset
                y: block.inset
                width: parent.width - 2 * block.inset
                height: block.bodyHeight
                clip: true
                contentWidth: width
                contentHeight: longBody.contentHeight
                boundsBehavior: Flickable.StopAtBounds
                interactive: false

                ScrollBar.vertical: ScrollBar {
                    policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn
                                                                     : ScrollBar.AlwaysOff
                    contentItem: Rectangle {
                        implicitWidth: 4
                        radius: 2
                        color: Quib.strokeStrong
                    }
                }

                // Selecting with the mouse fills the primary selection (middle-click pastes it):
                // the panel never takes the keyboard focus, so there is no Ctrl+C here.
                TextEdit {
                    id: longBody
                    objectName: block.objectName ? block.objectName + "Edit" : ""
                    width: scroller.width - 6
                    text: block.isLong ? block.markup : ""
                    textFormat: TextEdit.RichText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font: Quib.face("SpaceGrotesk-Light", 13.5, Font.Medium)
                    selectionColor: Qt.rgba(Quib.brandPrimary.r, Quib.brandPrimary.g,
                                            Quib.brandPrimary.b, 0.35)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: block.plainText
                }

                WheelHandler {
                    onWheel: event => {
                        scroller.contentY = Math.max(0, Math.min(
                            scroller.contentHeight - scroller.height,
                            scroller.contentY - event.angleDelta.y / 2))
                    }
                }
            }
        }
    }

    Component {
        id: beforeAfter

        Column {
            id: texts
            readonly property string original: view.improveState.originalText
            readonly property string improved: view.improveState.improvedText
            readonly property bool beforeLong: SelectionImproveText.isLong(original)
            readonly property bool afterLong: SelectionImproveText.isLong(improved)
            // Short blocks share what the long ones and the fixed parts leave.
            readonly property real shortShare: {
                const free = view.contentLimit - arrow.height - 2 * spacing
                           - before.fixedHeight - after.fixedHeight
                           - (beforeLong ? before.bodyHeight : 0)
                           - (afterLong ? after.bodyHeight : 0)
                const shortCount = (beforeLong ? 0 : 1) + (afterLong ? 0 : 1)
                return shortCount > 0 ? free / shortCount : 0
            }

            spacing: 10

            TextBlock {
                id: before
                objectName: "improveBefore"
                width: texts.width
                label: Loc.L("improve.before")
                labelColor: Quib.textQuaternary
                markup: SelectionImproveText.before(texts.original, texts.improved)
                plainText: SelectionImproveText.shownWords(texts.original)
                isLong: texts.beforeLong
                tinted: false
                bodyLimit: texts.shortShare + 2 * inset
            }

            Row {
                id: arrow
                width: texts.width
                height: 20
                spacing: 8

                Rectangle {
                    width: 20
                    height: 20
                    radius: 10
                    color: Quib.brandFaint
                    antialiasing: true

                    QuibSymbol {
                        anchors.centerIn: parent
                        name: "arrow.down"
                        size: 11
                        weight: "bold"
                        color: Quib.brandPrimary
                    }
                }

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: arrow.width - 20 - arrow.spacing
                    height: 0.5
                    color: Quib.strokeHairline
                }
            }

            TextBlock {
                id: after
                objectName: "improveAfter"
                width: texts.width
                label: Loc.L("improve.after")
                labelColor: Quib.brandPrimary
                markup: SelectionImproveText.after(texts.original, texts.improved)
                plainText: SelectionImproveText.shownWords(texts.improved)
                isLong: texts.afterLong
                tinted: true
                bodyLimit: texts.shortShare + 2 * inset
            }
        }
    }

    Component {
        id: replacedActions

        Item {
            // The target's own undo covers a paste; an accessibility write replaced the field's
            // whole value and took its undo history with it.
            Loader {
                active: view.improveState.replacedByPaste
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Row {
                    objectName: "improveUndoHint"
                    spacing: 5

                    QuibKeyCap {
                        objectName: "improveUndoCtrl"
                        anchors.verticalCenter: parent.verticalCenter
                        label: "Ctrl"
                    }
                    QuibKeyCap {
                        objectName: "improveUndoZ"
                        anchors.verticalCenter: parent.verticalCenter
                        label: "Z"
                    }
                    QuibText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Loc.L("improve.undo.hint")
                        face: "GeistMono-Regular"
                        size: 11
                        weight: Font.Medium
                        color: Quib.textTertiary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            QuibPanelButton {
                objectName: "improveDone"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: Loc.L("improve.done.cta")
                onClicked: view.panel.hide()
            }
        }
    }

    Component {
        id: errorActions

        Item {
            QuibPanelButton {
                objectName: "improveRetry"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: Loc.L("improve.error.retry")
                onClicked: view.panel.retry()
            }
        }
    }
}
