// The framed, dimly lit panel that holds a step's pane: a backdrop lit from the upper right, a
// faint aurora and the content, clipped to the frame, with a hairline outline over everything.
// It fills the frame its container gives it; the lit area stays at 70 % across and 25 % down.
//
//     ArtStage { Layout.fillWidth: true; Layout.fillHeight: true; FeatureArt { anchors.centerIn: parent; feature: "pill" } }
//
// The software scene graph clips by rectangles only: content that overflows the stage is cut at
// its edges, with square corners.
import QtQuick
import Vexlo

Item {
    id: stage

    default property alias content: holder.data

    clip: true

    QuibSoftShape {
        objectName: "artStageBackdrop"
        anchors.fill: parent
        radius: 18
        gradientColors: [OB.bgElevated, Quib.surfaceBackground]
        gradientCenter: Qt.point(0.70, 0.25)
        gradientEndRadius: 460
    }

    AuroraView {
        anchors.fill: parent
        opacity: 0.7
    }

    Item {
        id: holder
        objectName: "artStageContent"
        anchors.fill: parent
    }

    QuibHairlineBorder {
        radius: 18
    }
}
