// The recording pill, filling its 328 × 148 window: while idle a small dim pill with three
// breathing dots; in every other state the main pill (cancel button, what the dictation is
// doing, action button) in a glow of the state's colour, and above it, for a moment after a
// recording starts, a small pill that names the microphone. Both pills share one bottom line,
// so the pill grows upwards from the same place.
//
// It reads everything from `pill` (a FloatingPillViewModel). Texts from outside (the error's
// message, the device name, the selection) are plain text. Without a compositor the window is
// cut to `outlineShapes` and no glow or shadow is drawn.
import QtQuick
import Vexlo

Item {
    id: view

    readonly property real micPillHeight: 28
    // The stack's spacing between the microphone pill's slot and the glow's frame: the glow
    // reaches 30 above the main pill, so the slot ends 8 above it.
    readonly property real micPillSpacing: -22
    readonly property real mainPillWidth: 268
    readonly property real mainPillHeight: 52
    readonly property real mainPillAuraInset: 30
    readonly property real auraWidth: mainPillWidth + 2 * mainPillAuraInset
    readonly property real auraHeight: mainPillHeight + 2 * mainPillAuraInset
    // Between the cancel and the action button.
    readonly property real statusWidth: mainPillWidth - 2 * 11 - 24 - 30 - 2 * 12

    readonly property bool idle: pill.state === "idle"
    readonly property bool recording: pill.state === "recording"
    readonly property bool glows: pill.translucent
    // Set once the view is on screen, never reset: it starts every repeating animation.
    property bool animating: false

    readonly property var easeOut: [0, 0, 0.58, 1, 1, 1]

    // What the window shows, as {x, y, width, height, radius} each.
    readonly property var outlineShapes: {
        if (view.idle)
            return [shapeOf(idleGeometry, idleGeometry.height / 2)]
        const shapes = [shapeOf(mainPillGeometry, mainPillHeight / 2)]
        const stack = content.item
        if (stack && stack.micShape)
            shapes.push(stack.micShape)
        return shapes
    }
    readonly property rect idleGeometry: Qt.rect((width - 64) / 2, height - mainPillAuraInset - 14, 64, 14)
    readonly property rect mainPillGeometry: Qt.rect((width - mainPillWidth) / 2,
                                                     height - mainPillAuraInset - mainPillHeight,
                                                     mainPillWidth, mainPillHeight)

    function shapeOf(r, radius) {
        return { x: r.x, y: r.y, width: r.width, height: r.height, radius: radius }
    }
    function tokenColor(name) {
        return Quib[name] !== undefined ? Quib[name] : name
    }
    function withOpacity(c, opacity) {
        return Qt.rgba(c.r, c.g, c.b, c.a * opacity)
    }

    implicitWidth: auraWidth
    // 30 free above the stack, which is the slot and the glow's frame overlapping by 22.
    implicitHeight: 30 + micPillHeight + micPillSpacing + auraHeight

    Component.onCompleted: {
        animating = true
        pill.appear()
    }

    // Inline components see none of the view's ids: what they need of it comes in as
    // properties (or from `pill`).

    // Once running: after `delay`, back and forth between `from` and `to` for ever, `duration`
    // each way, easing in and out.
    component Swing: SequentialAnimation {
        id: swing
        property QtObject target
        property string targetProperty
        property real from: 0
        property real to: 1
        property int delay: 0
        property int duration: 1000

        PropertyAction { target: swing.target; property: swing.targetProperty; value: swing.from }
        PauseAnimation { duration: swing.delay }
        SequentialAnimation {
            loops: Animation.Infinite
            NumberAnimation {
                target: swing.target; property: swing.targetProperty
                from: swing.from; to: swing.to; duration: swing.duration
                easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
            }
            NumberAnimation {
                target: swing.target; property: swing.targetProperty
                from: swing.to; to: swing.from; duration: swing.duration
                easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
            }
        }
    }

    // The layered backing of both pills: a stand-in for the blurred material, the dark surface,
    // a sheen on the upper half, a highlight line along the top and a faint outline.
    component PillBackground: Item {
        id: backing
        property real radius
        property real surfaceOpacity
        property real highlightWidth
        property real highlightOpacity
        property real borderOpacity

        Rectangle {
            anchors.fill: parent
            radius: backing.radius
            color: Quib.materialStandIn
            antialiasing: true
        }
        Rectangle {
            anchors.fill: parent
            radius: backing.radius
            color: Qt.rgba(Quib.surfaceBackground.r, Quib.surfaceBackground.g,
                           Quib.surfaceBackground.b, backing.surfaceOpacity)
            antialiasing: true
        }
        Rectangle {
            anchors.fill: parent
            radius: backing.radius
            antialiasing: true
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.05) }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 0.5
            width: backing.highlightWidth
            height: 1
            radius: 0.5
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0) }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, backing.highlightOpacity) }
                GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
        QuibHairlineBorder {
            radius: backing.radius
            color: Qt.rgba(1, 1, 1, backing.borderOpacity)
        }
    }

    // A drop shadow (or glow) of a shape; a shadow's radius is about twice its blur.
    component Shadow: QuibSoftShape {
        visible: pill.translucent
        anchors.fill: parent
    }

    // One line that shrinks from 11 to 9 pixels (about four fifths) before its end is cut.
    component FittedLine: QuibText {
        id: line
        property real available: 0

        size: at11.implicitWidth <= available ? 11 : at10.implicitWidth <= available ? 10 : 9
        width: Math.min(implicitWidth, available)
        maximumLineCount: 1
        elide: Text.ElideRight

        QuibText { id: at11; visible: false; text: line.text; face: line.face; weight: line.weight; size: 11 }
        QuibText { id: at10; visible: false; text: line.text; face: line.face; weight: line.weight; size: 10 }
    }

    // The red dot and the caps label above the waveform or the selection.
    component Badge: Row {
        id: badge
        property string text
        property color color

        spacing: 6

        Item {
            objectName: "badgeDot"
            width: 5
            height: 5
            anchors.verticalCenter: parent.verticalCenter

            Shadow {
                shape: QuibSoftShape.Circle
                color: Quib.statusError
                opacity: 0.75
                blur: 3
            }
            Rectangle {
                objectName: "badgeDotFill"
                anchors.fill: parent
                radius: width / 2
                color: Quib.statusError
                antialiasing: true
            }
        }
        QuibText {
            objectName: "badgeText"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            face: "GeistMono-Regular"
            size: 9
            weight: 600
            tracking: 1.1
            color: badge.color
        }
    }

    // A symbol and a label: processing and inserting.
    component StatusLine: Row {
        id: statusLine
        property string icon
        property string label
        property color tint
        property bool animating
        property real available

        spacing: 7

        QuibSymbol {
            id: statusSymbol
            objectName: "statusSymbol"
            anchors.verticalCenter: parent.verticalCenter
            name: statusLine.icon
            size: 13
            weight: "semibold"
            color: statusLine.tint
            pulsing: statusLine.animating
        }
        FittedLine {
            objectName: "statusLabel"
            anchors.verticalCenter: parent.verticalCenter
            available: statusLine.available - statusSymbol.width - statusLine.spacing
            text: statusLine.label
            face: "GeistMono-Regular"
            weight: Font.Medium
            color: Quib.textSecondary
        }
    }

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: view.idle ? idleComponent : activeComponent
    }

    Component {
        id: idleComponent

        Item {
            Item {
                objectName: "idlePill"
                x: view.idleGeometry.x
                y: view.idleGeometry.y
                width: view.idleGeometry.width
                height: view.idleGeometry.height
                opacity: 0.4

                Shadow {
                    shape: QuibSoftShape.Capsule
                    color: "black"
                    opacity: 0.4
                    blur: 3.5
                    offset: Qt.point(0, 3)
                }
                PillBackground {
                    anchors.fill: parent
                    radius: height / 2
                    surfaceOpacity: 0.78
                    highlightWidth: 36
                    highlightOpacity: 0.22
                    borderOpacity: 0.08
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 4

                    Repeater {
                        model: 3

                        Item {
                            id: pip
                            objectName: "idlePip" + index
                            // 0 dim … 1 lit.
                            property real level: 0

                            width: 3
                            height: 3

                            Shadow {
                                shape: QuibSoftShape.Circle
                                color: Quib.brandBright
                                blur: 2
                                opacity: 0.55 * pip.level
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: width / 2
                                color: Quib.brandPrimary
                                opacity: 0.30 + 0.65 * pip.level
                                antialiasing: true
                            }
                            Swing {
                                running: view.animating
                                target: pip; targetProperty: "level"; duration: 2400; delay: index * 200
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: activeComponent

        Item {
            id: stack

            readonly property var micShape: micPill.visible
                    ? view.shapeOf(Qt.rect(micPill.x, micSlot.y + micPill.y, micPill.width, micPill.height),
                                   micPill.height / 2)
                    : null

            // The microphone pill's slot, as wide as the window.
            Item {
                id: micSlot
                width: parent.width
                height: view.micPillHeight
                y: auraFrame.y - view.micPillSpacing - height

                Item {
                    id: micPill
                    objectName: "micDevicePill"

                    function follow(animated) {
                        if (pill.showMicDevicePill) {
                            hiding.stop()
                            opacity = 1
                            scale = 1
                        } else if (animated) {
                            hiding.start()
                        } else {
                            opacity = 0
                            scale = 0.92
                        }
                    }

                    anchors.centerIn: parent
                    width: Math.min(micRow.implicitWidth + 24, micSlot.width)
                    height: micRow.implicitHeight + 10
                    transformOrigin: Item.Bottom
                    opacity: 0
                    scale: 0.92
                    visible: opacity > 0

                    Component.onCompleted: follow(false)

                    Connections {
                        target: pill
                        function onMicDevicePillChanged() { micPill.follow(true) }
                    }

                    ParallelAnimation {
                        id: hiding
                        NumberAnimation {
                            target: micPill; property: "opacity"; to: 0; duration: 450
                            easing.type: Easing.Bezier; easing.bezierCurve: view.easeOut
                        }
                        NumberAnimation {
                            target: micPill; property: "scale"; to: 0.92; duration: 450
                            easing.type: Easing.Bezier; easing.bezierCurve: view.easeOut
                        }
                    }

                    Shadow {
                        shape: QuibSoftShape.Capsule
                        color: "black"
                        opacity: 0.28
                        blur: 7
                        offset: Qt.point(0, 8)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: view.withOpacity(Quib.surfaceBackground, 0.74)
                        antialiasing: true

                        QuibHairlineBorder {
                            radius: parent.radius
                            color: Qt.rgba(1, 1, 1, 0.1)
                        }
                    }
                    Row {
                        id: micRow
                        anchors.centerIn: parent
                        spacing: 6

                        QuibSymbol {
                            id: micSymbol
                            objectName: "micSymbol"
                            anchors.verticalCenter: parent.verticalCenter
                            name: "mic.fill"
                            size: 10
                            weight: "medium"
                            color: Quib.brandBright
                        }
                        QuibText {
                            objectName: "micDeviceName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth,
                                            micSlot.width - 24 - micSymbol.width - micRow.spacing)
                            // Looked up again whenever it is shown.
                            text: micPill.visible ? Loc.L("pill.mic.using", pill.deviceName) : ""
                            face: "GeistMono-Regular"
                            size: 11
                            weight: Font.Medium
                            color: Quib.textPrimary
                            maximumLineCount: 1
                            elide: Text.ElideMiddle
                        }
                    }
                }
            }

            Item {
                id: auraFrame
                width: view.auraWidth
                height: view.auraHeight
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom

                QuibSoftShape {
                    id: aura
                    objectName: "aura"
                    readonly property color tint: view.tokenColor(pill.auraColor)

                    visible: view.glows
                    anchors.fill: parent
                    radius: 36
                    gradientColors: [view.withOpacity(tint, pill.auraOpacity), view.withOpacity(tint, 0)]
                    gradientStartRadius: 2
                    gradientEndRadius: 92
                    blur: 14
                    scale: 0.96

                    Swing {
                        running: view.animating
                        target: aura; targetProperty: "scale"; from: 0.96; to: 1.04; duration: 2400
                    }
                }

                Item {
                    id: mainPill
                    objectName: "mainPill"
                    width: view.mainPillWidth
                    height: view.mainPillHeight
                    anchors.centerIn: parent

                    Shadow {
                        shape: QuibSoftShape.Rectangle
                        radius: 26
                        color: "black"
                        opacity: 0.34
                        blur: 6
                        offset: Qt.point(0, 6)
                    }
                    PillBackground {
                        anchors.fill: parent
                        radius: 26
                        surfaceOpacity: 0.74
                        highlightWidth: 172
                        highlightOpacity: 0.32
                        borderOpacity: 0.1
                    }

                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 11
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12

                        QuibCloseButton {
                            objectName: "cancelButton"
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: 24
                            implicitHeight: 24
                            accessibleName: Loc.L("pill.cancel")
                            background: Rectangle {
                                radius: width / 2
                                color: Qt.rgba(1, 1, 1, 0.04)
                                antialiasing: true
                            }
                            onClicked: pill.cancel()
                        }

                        Item {
                            id: statusArea
                            objectName: "statusContent"
                            anchors.verticalCenter: parent.verticalCenter
                            width: view.statusWidth
                            height: Math.max(30, status.implicitHeight)

                            Loader {
                                id: status
                                anchors.centerIn: parent
                                sourceComponent: {
                                    switch (pill.state) {
                                    case "recording": return pill.command ? commandRecordingView : recordingView
                                    case "transcribing": return dotsView
                                    case "processing": return processingView
                                    case "injecting": return injectingView
                                    case "error": return errorRow
                                    }
                                    return null
                                }
                            }
                        }

                        QuibButton {
                            id: action
                            objectName: "actionButton"

                            readonly property bool error: pill.state === "error"
                            readonly property bool recording: view.recording

                            anchors.verticalCenter: parent.verticalCenter
                            accessibleName: Loc.L("pill.action")
                            padding: 0
                            implicitWidth: 30
                            implicitHeight: 30
                            containmentMask: QtObject {
                                function contains(point: point) : bool {
                                    const dx = point.x - action.width / 2
                                    const dy = point.y - action.height / 2
                                    return dx * dx + dy * dy <= action.width * action.width / 4
                                }
                            }

                            contentItem: Item {
                                QuibSymbol {
                                    id: actionSymbol
                                    objectName: "actionSymbol"
                                    anchors.centerIn: parent
                                    name: action.recording ? "checkmark" : action.error ? "xmark" : "ellipsis"
                                    size: 11
                                    weight: "semibold"
                                    color: "white"
                                }
                            }
                            background: Item {
                                Shadow {
                                    shape: QuibSoftShape.Circle
                                    color: action.error ? Quib.statusError : Quib.brandPrimary
                                    opacity: 0.55
                                    blur: 7
                                    offset: Qt.point(0, 6)
                                }
                                Rectangle {
                                    objectName: "actionFill"
                                    anchors.fill: parent
                                    radius: width / 2
                                    antialiasing: true
                                    gradient: Gradient {
                                        GradientStop {
                                            position: 0
                                            color: action.error ? Quib.statusError : Quib.brandBright
                                        }
                                        GradientStop {
                                            position: 1
                                            color: action.error ? view.withOpacity(Quib.statusWarning, 0.78)
                                                                : Quib.darkGreen
                                        }
                                    }

                                    QuibHairlineBorder {
                                        radius: parent.radius
                                        color: Qt.rgba(1, 1, 1, 0.22)
                                    }
                                }
                            }

                            onClicked: pill.performAction()

                            // Entering or leaving a recording springs the symbol in (response
                            // 0.25 s, damping fraction 0.7); other changes are not animated.
                            onRecordingChanged: spring.restart()
                            SpringAnimation {
                                id: spring
                                target: actionSymbol
                                property: "scale"
                                from: 0.6
                                to: 1
                                spring: 10.1
                                damping: 0.56
                                epsilon: 0.002
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: recordingView

        Column {
            spacing: 5

            Badge {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Loc.L("pill.badge.rec")
                color: Quib.textTertiary
            }
            // Decorative: eleven bars on a fixed pattern, no sound level.
            Row {
                objectName: "waveform"
                anchors.horizontalCenter: parent.horizontalCenter
                height: 24
                spacing: 2.5

                Repeater {
                    model: [5, 10, 16, 22, 18, 24, 18, 22, 14, 9, 5]

                    Item {
                        id: bar
                        objectName: "waveformBar" + index
                        width: 2.5
                        height: modelData
                        anchors.verticalCenter: parent.verticalCenter
                        transform: Scale {
                            id: swing
                            origin.y: bar.height / 2
                            yScale: 0.36
                        }

                        Shadow {
                            shape: QuibSoftShape.Capsule
                            color: Quib.brandBright
                            opacity: 0.55
                            blur: 1.5
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            antialiasing: true
                            gradient: Gradient {
                                GradientStop { position: 0; color: Quib.waveformTop }
                                GradientStop { position: 0.5; color: Quib.brandBright }
                                GradientStop { position: 1; color: Quib.brandPrimary }
                            }
                        }
                        Swing {
                            running: view.animating
                            target: swing
                            targetProperty: "yScale"
                            from: 0.36
                            to: 1
                            duration: 550 + (index % 4) * 80
                            delay: index * 45
                        }
                    }
                }
            }
        }
    }

    Component {
        id: commandRecordingView

        Column {
            spacing: 5

            Badge {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Loc.L("pill.badge.command")
                color: view.withOpacity(Quib.commandViolet, 0.72)
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6

                QuibSymbol {
                    id: wand
                    objectName: "commandSymbol"
                    anchors.verticalCenter: parent.verticalCenter
                    name: "wand.and.stars"
                    size: 11
                    weight: "semibold"
                    color: Quib.commandViolet
                }
                QuibText {
                    objectName: "selectionPreview"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, view.statusWidth - wand.width - parent.spacing)
                    text: pill.selectionPreview
                    face: "GeistMono-Regular"
                    size: 11
                    weight: Font.Medium
                    color: view.withOpacity(Quib.textPrimary, 0.76)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
        }
    }

    Component {
        id: dotsView

        Row {
            spacing: 6

            Repeater {
                model: 3

                Rectangle {
                    id: dot
                    objectName: "transcribingDot" + index
                    width: 4
                    height: 4
                    radius: 2
                    color: Qt.rgba(1, 1, 1, 0.7)
                    antialiasing: true
                    opacity: 0.25

                    Swing {
                        running: view.animating
                        target: dot; targetProperty: "opacity"; from: 0.25; to: 1; duration: 480; delay: index * 160
                    }
                }
            }
        }
    }

    Component {
        id: processingView

        StatusLine {
            icon: pill.processingSymbol
            label: pill.processingLabel
            tint: view.tokenColor(pill.processingTint)
            animating: view.animating
            available: view.statusWidth
        }
    }

    Component {
        id: injectingView

        StatusLine {
            icon: "checkmark"
            label: Loc.L("pill.status.injected")
            tint: Quib.brandPrimary
            animating: view.animating
            available: view.statusWidth
        }
    }

    Component {
        id: errorRow

        Row {
            spacing: 7

            QuibSymbol {
                id: warning
                objectName: "errorSymbol"
                anchors.verticalCenter: parent.verticalCenter
                name: "exclamationmark.triangle.fill"
                size: 12
                weight: "semibold"
                color: Quib.statusWarning
            }
            FittedLine {
                objectName: "errorMessage"
                anchors.verticalCenter: parent.verticalCenter
                available: view.statusWidth - warning.width - parent.spacing
                text: pill.message
                face: "SpaceGrotesk-Light"
                weight: Font.Medium
                color: Quib.textPrimary
            }
        }
    }
}
