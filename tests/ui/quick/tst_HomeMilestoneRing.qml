import QtQuick
import QtTest
import Vexlo

Item {
    width: 400
    height: 440

    HomeMilestoneRing {
        id: card
        x: 40
        y: 40
        width: 320
        height: 360
        progress: Milestones.progress(10000)
    }

    SignalSpy {
        id: opens
        target: card
        signalName: "open"
    }

    TestCase {
        name: "HomeMilestoneRing"
        when: windowShown

        function init() {
            opens.clear()
        }

        function findNamed(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findNamed(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        // Points in the card's own coordinates; the corners are rounded with radius 14.
        function test_clickOpensOnce_data() {
            const label = findNamed(card, "ringAllLabel")
            const labelPoint = label.mapToItem(card, label.width / 2, label.height / 2)
            const ring = findNamed(card, "ring")
            const ringPoint = ring.mapToItem(card, ring.width / 2, 20)
            return [
                { tag: "empty space below the dots", x: 160, y: 352, opened: 1 },
                { tag: "empty space beside the ring", x: 12, y: 180, opened: 1 },
                { tag: "on the ring", x: ringPoint.x, y: ringPoint.y, opened: 1 },
                { tag: "on the view-all label", x: labelPoint.x, y: labelPoint.y, opened: 1 },
                { tag: "inside the bounds, outside the rounded corner", x: 1, y: 1, opened: 0 },
                { tag: "lower right corner, outside the curve", x: 318, y: 358, opened: 0 },
            ]
        }

        function test_clickOpensOnce(data) {
            mouseClick(card, data.x, data.y)
            compare(opens.count, data.opened)
        }

        function test_oneNamedButton() {
            compare(card.Accessible.role, Accessible.Button)
            compare(card.Accessible.name, Loc.L("home.milestone.title"))
        }
    }
}
