// The translation panel's content: a header with the pulsing dot, the language pair (or the
// assistant's name) and the close button; a row for the progress or the error, or the
// translation itself, large when short, in a scrolling block when long; and an action row (the
// copy hint and copy with a translation, retry after an error). It follows the controller's
// state; the panel rebuilds it when the window changes height.
import QtQuick
import QtQuick.Controls
import Vexlo

Item {
    id: view

    // Reads `state` (a SelectionTranslateState).
    required property QtObject controller
    // hide() for close, copy() for copy, retry() for retry.
    required property QtObject panel

    readonly property var translateState: controller.state
    readonly property string kind: SelectionPanelText.translateKindName(translateState.kind)
    readonly property bool hasPair: kind === "translating" || kind === "preview"
    readonly property string languagePair: hasPair
            ? SelectionPanelText.languagePair(translateState.sourceLanguage,
                                              translateState.targetLanguage)
            : ""
    // Set once the view is on screen, never back.
    property bool animating: false

    readonly property real topPadding: 18
    readonly property real sidePadding: 22
    readonly property real bottomPadding: 16
    readonly property real spacing: 12
    readonly property real headerHeight: 24
    readonly property real actionsHeight: 32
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
            name: "translate"
            // Upper-cased alike in every language; a literal, never looked up.
            title: (view.hasPair ? view.languagePair : "Selection Translate").toUpperCase()
            animating: view.animating
            onClose: view.panel.hide()
        }

        Loader {
            width: parent.width
            height: Math.min(item ? item.implicitHeight : 0, view.contentLimit)
            sourceComponent: view.kind !== "preview" ? stateRow
                           : SelectionPanelText.isLongTranslation(view.translateState.translatedText)
                             ? longTranslation : shortTranslation
        }

        Loader {
            width: parent.width
            height: view.actionsHeight
            sourceComponent: view.kind === "preview" ? previewActions
                           : view.kind === "error" ? errorActions : null
        }
    }

    Component {
        id: stateRow

        QuibStateRow {
            objectName: "translateStateRow"
            icon: view.kind === "translating" ? "globe"
                : view.kind === "error" ? "exclamationmark.triangle.fill" : "doc.on.clipboard"
            // The controller's message as it stands, never a key.
            title: view.kind === "error" ? view.translateState.message
                 : Loc.L(view.kind === "translating" ? "translate.translating.title"
                                                     : "translate.reading.title")
            detail: view.kind === "translating" ? view.languagePair
                  : Loc.L(view.kind === "error" ? "translate.error.detail"
                                                : "translate.reading.detail")
            tint: view.kind === "translating" ? Quib.mirskBlue
                : view.kind === "error" ? Quib.statusWarning : Quib.brandPrimary
            animating: view.animating
        }
    }

    // At most three lines in the serif, shrinking to 0.84 of 26 before the rest is cut.
    Component {
        id: shortTranslation

        Item {
            id: shortBlock
            readonly property string translation: view.translateState.translatedText
            readonly property real limit: Math.min(98, view.contentLimit)
            // The largest size whose lines all fit, or the smallest.
            readonly property int size: fitsAt26.fits ? 26 : fitsAt24.fits ? 24 : 22

            implicitHeight: Math.max(78, Math.min(shortText.implicitHeight, limit))

            component SizeMeasure: Text {
                id: measure
                readonly property bool fits: lineCount <= 3 && implicitHeight <= shortBlock.limit
                visible: false
                width: shortBlock.width
                text: shortBlock.translation
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: measureMetrics.height + 1
                FontMetrics { id: measureMetrics; font: measure.font }
            }
            SizeMeasure { id: fitsAt26; font: Quib.face("DMSerifDisplay-Regular", 26) }
            SizeMeasure { id: fitsAt24; font: Quib.face("DMSerifDisplay-Regular", 24) }

            QuibText {
                id: shortText
                objectName: "translateShortText"
                width: parent.width
                height: Math.min(implicitHeight, shortBlock.limit)
                text: shortBlock.translation
                face: "DMSerifDisplay-Regular"
                size: shortBlock.size
                color: Quib.textPrimary
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: shortMetrics.height + 1
                maximumLineCount: Math.max(1, Math.min(3, Math.floor(shortBlock.limit
                                                                     / lineHeight)))
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                FontMetrics { id: shortMetrics; font: shortText.font }
            }
        }
    }

    Component {
        id: longTranslation

        ScrollView {
            id: scroller
            objectName: "translateScroll"
            implicitHeight: view.contentLimit
            clip: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            ScrollBar.vertical: ScrollBar {
                objectName: "translateScrollIndicator"
                parent: scroller
                x: scroller.width - width
                height: scroller.availableHeight
                policy: ScrollBar.AlwaysOn
                contentItem: Rectangle {
                    implicitWidth: 4
                    radius: 2
                    color: Quib.strokeStrong
                }
            }

            // Selecting with the mouse fills the primary selection (middle-click pastes it):
            // the panel never takes the keyboard focus, so Ctrl+C reaches the application below.
            TextEdit {
                id: longText
                objectName: "translateLongText"
                width: scroller.availableWidth - 8
                text: view.translateState.translatedText
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                // The window never has the focus; the selection must not depend on it.
                activeFocusOnPress: false
                persistentSelection: true
                wrapMode: TextEdit.Wrap
                font: Quib.face("SpaceGrotesk-Light", 15, Font.Medium)
                color: Quib.textPrimary
                selectionColor: Qt.rgba(Quib.brandPrimary.r, Quib.brandPrimary.g,
                                        Quib.brandPrimary.b, 0.35)
                selectedTextColor: Quib.textPrimary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                onTextChanged: SelectionPanelText.spaceLines(textDocument, 4)
                Component.onCompleted: SelectionPanelText.spaceLines(textDocument, 4)
            }

            // A drag selects text rather than moving the view; the wheel scrolls it.
            Component.onCompleted: contentItem.interactive = false
            WheelHandler {
                onWheel: event => {
                    const flick = scroller.contentItem
                    flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height,
                                                          flick.contentY - event.angleDelta.y / 2))
                }
            }
        }
    }

    Component {
        id: previewActions

        Item {
            Row {
                objectName: "translateCopyHint"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5

                // What the copy button does; the panel never takes the keyboard.
                QuibKeyCap {
                    objectName: "translateCopyHintCtrl"
                    anchors.verticalCenter: parent.verticalCenter
                    label: "Ctrl"
                }
                QuibKeyCap {
                    objectName: "translateCopyHintC"
                    anchors.verticalCenter: parent.verticalCenter
                    label: "C"
                }
                QuibText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Loc.L("translate.copy.hint")
                    face: "GeistMono-Regular"
                    size: 11
                    weight: Font.Medium
                    color: Quib.textTertiary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            QuibButton {
                id: copyButton
                objectName: "translateCopy"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                implicitHeight: 32
                leftPadding: 14
                rightPadding: 14
                topPadding: 0
                bottomPadding: 0
                text: Loc.L("translate.copy.action")
                onClicked: view.panel.copy()

                contentItem: Row {
                    spacing: 7

                    QuibSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "doc.on.doc"
                        size: 12
                        weight: "semibold"
                        color: "white"
                    }
                    QuibText {
                        objectName: "translateCopyLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: copyButton.text
                        face: "SpaceGrotesk-Light"
                        size: 12
                        weight: 600
                        color: "white"
                        Accessible.ignored: true
                    }
                }

                background: Item {
                    implicitHeight: 32

                    // The glow below the capsule: brandPrimary, a shadow of radius 14 dropped by 7.
                    QuibSoftShape {
                        objectName: "translateCopyGlow"
                        anchors.fill: parent
                        shape: QuibSoftShape.Capsule
                        color: Quib.brandPrimary
                        blur: 7
                        offset: Qt.point(0, 7)
                        opacity: 0.42
                    }

                    Rectangle {
                        objectName: "translateCopyFill"
                        anchors.fill: parent
                        radius: height / 2
                        antialiasing: true
                        opacity: copyButton.down ? 0.85 : 1
                        gradient: Gradient {
                            GradientStop { position: 0; color: Quib.brandBright }
                            GradientStop { position: 1; color: "#1F8E5C" }
                        }

                        QuibHairlineBorder {
                            radius: parent.radius
                            color: Qt.rgba(1, 1, 1, 0.2)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: errorActions

        Item {
            QuibPanelButton {
                objectName: "translateRetry"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: Loc.L("translate.error.retry")
                onClicked: view.panel.retry()
            }
        }
    }
}
