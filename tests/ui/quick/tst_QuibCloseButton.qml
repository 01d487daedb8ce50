import QtQuick
import QtTest
import Vexlo

Item {
    width: 120
    height: 80

    QuibCloseButton {
        id: button
        x: 40
        y: 20
    }

    SignalSpy {
        id: clicks
        target: button
        signalName: "clicked"
    }

    TestCase {
        name: "QuibCloseButton"
        when: windowShown

        function init() {
            clicks.clear()
        }

        function test_size() {
            compare(button.width, 22)
            compare(button.height, 22)
            compare(button.Accessible.role, Accessible.Button)
            compare(button.Accessible.name, Loc.L("panel.close"))
        }

        function test_clickAnywhereInTheCircle_data() {
            return [
                { tag: "left edge, beside the cross", x: 3, y: 11, clicked: 1 },
                { tag: "on the cross", x: 11, y: 11, clicked: 1 },
                { tag: "bottom edge", x: 11, y: 20, clicked: 1 },
                { tag: "corner outside the circle", x: 1, y: 1, clicked: 0 },
            ]
        }

        function test_clickAnywhereInTheCircle(data) {
            mouseClick(button, data.x, data.y)
            compare(clicks.count, data.clicked)
        }
    }
}
