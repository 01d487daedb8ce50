// The pane of a section whose settings are not built yet: nothing under the section's title.
import QtQuick

Item {
    objectName: "emptyPane"
    implicitHeight: 0
}
