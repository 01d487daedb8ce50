// A step's words above its pane: the eyebrow, the two-colour title and the lead, at the leading
// edge and at most 520 wide. The lead wraps onto as many lines as it needs and is never cut.
//
//     TextBlock { width: parent.width; step: controller.step }
import QtQuick
import Vexlo

Item {
    id: block

    // An OnboardingStep (eyebrowKey, titleKey, leadKey).
    property var step
    // The title before composition; the step's own unless a caller gives another.
    property string title: step ? Loc.L(step.titleKey) : ""

    implicitWidth: 520
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: Math.min(520, block.width)
        spacing: 12

        OnboardingEyebrow {
            objectName: "textBlockEyebrow"
            text: block.step ? Loc.L(block.step.eyebrowKey) : ""
            showDot: true
        }

        // Styled from escaped runs: a title or a translation never becomes markup.
        QuibText {
            objectName: "textBlockTitle"
            width: parent.width
            text: OnboardingTitle.styled(block.title, Quib.brandPrimary, Quib.textPrimary)
            textFormat: Text.StyledText
            Accessible.name: OnboardingTitle.plain(block.title)
            face: "DMSerifDisplay-Regular"
            size: 33
            wrapMode: Text.Wrap
        }

        QuibText {
            objectName: "textBlockLead"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            text: block.step ? Loc.L(block.step.leadKey) : ""
            face: "SpaceGrotesk-Light"
            size: 14.5
            weight: Font.Normal
            lineSpacing: 2
            color: Quib.textSecondary
            wrapMode: Text.Wrap
        }
    }
}
