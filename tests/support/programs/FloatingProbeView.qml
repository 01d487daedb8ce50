// Sample content for the floating probe: the selection panels' chrome in a panel-like layout.
import QtQuick
import Vexlo

Item {
    id: view

    required property QtObject probe
    property real panelHeight: 196

    QuibPanelBackground {
        objectName: "probeBackground"
        anchors.fill: parent
    }

    Row {
        x: 20
        y: 18
        spacing: 8

        QuibPulseDot {
            objectName: "probePulseDot"
            anchors.verticalCenter: parent.verticalCenter
            animating: true
        }

        QuibEyebrow {
            anchors.verticalCenter: parent.verticalCenter
            text: "Probe"
        }
    }

    QuibCloseButton {
        objectName: "probeClose"
        x: parent.width - width - 16
        y: 14
        onClicked: view.probe.closeClicked()
    }

    QuibStateRow {
        objectName: "probeStateRow"
        x: 20
        y: 48
        width: parent.width - 40
        icon: "sparkles"
        title: "Text wird verbessert"
        detail: "Anthropic · claude"
        tint: Quib.brandPrimary
        animating: true
    }

    Row {
        x: 20
        y: view.height - 36
        spacing: 4

        QuibKeyCap { label: "Ctrl" }
        QuibKeyCap { label: "Z" }
    }
}
