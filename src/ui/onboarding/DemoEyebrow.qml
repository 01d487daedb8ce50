// The small upper-case caption over a demonstration's field.
import QtQuick
import Vexlo

QuibText {
    face: "GeistMono-Regular"
    size: 9.5
    weight: Font.Medium
    tracking: 1.2
    font.capitalization: Font.AllUppercase
    color: Quib.textTertiary
}
