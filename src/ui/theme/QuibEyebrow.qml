// The small upper-case monospaced label. The string keeps its case; only its display is
// upper case.
import QtQuick
import Vexlo

QuibText {
    face: "GeistMono-Regular"
    size: 11
    weight: Font.Medium
    tracking: 0.88
    font.capitalization: Font.AllUppercase
    color: Quib.textTertiary
}
