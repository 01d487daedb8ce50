// An indeterminate progress indicator: a three-quarter ring turning once a second.
import QtQuick
import QtQuick.Templates as T
import Vexlo

T.BusyIndicator {
    id: spinner

    implicitWidth: 16
    implicitHeight: 16

    contentItem: Canvas {
        id: ring
        onPaint: {
            const context = getContext("2d")
            context.reset()
            context.lineWidth = 1.6
            context.lineCap = "round"
            context.strokeStyle = Quib.textSecondary
            context.beginPath()
            context.arc(width / 2, height / 2, Math.min(width, height) / 2 - 1.5, 0, Math.PI * 1.5)
            context.stroke()
        }
        RotationAnimator on rotation {
            running: spinner.running && spinner.visible
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
