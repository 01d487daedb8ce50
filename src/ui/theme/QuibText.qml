// Text in one of the theme's faces. Always plain text: a string from outside (a transcript, a
// file name, a model's answer) is shown as it stands and never read as markup.
import QtQuick
import Vexlo

Text {
    // "DMSerifDisplay-Regular", "DMSerifDisplay-Italic", "SpaceGrotesk-Light",
    // "GeistMono-Regular"; "" is the system font.
    property string face: ""
    // Pixel size; halves round up.
    property real size: 13
    // Font.Medium, 600, …; -1 keeps the face's own weight.
    property int weight: -1
    // Letter spacing in pixels.
    property real tracking: 0
    // Extra space between lines in pixels; 0 keeps the face's own line height.
    property real lineSpacing: 0

    readonly property font resolvedFont: Quib.face(face, size, weight)

    textFormat: Text.PlainText
    color: Quib.textPrimary
    font.family: resolvedFont.family
    font.pixelSize: resolvedFont.pixelSize
    font.weight: resolvedFont.weight
    font.italic: resolvedFont.italic
    font.letterSpacing: tracking
    lineHeightMode: lineSpacing > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: lineSpacing > 0 ? metrics.height + lineSpacing : 1

    FontMetrics {
        id: metrics
        font: resolvedFont
    }
}
