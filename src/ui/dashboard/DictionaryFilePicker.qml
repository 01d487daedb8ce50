// The desktop's file dialog for the dictionary import: one CSV or text file, no folders.
import QtQuick
import QtQuick.Dialogs

Item {
    id: picker

    signal picked(string path)
    signal cancelled()

    // The dialog has no line for a message; the title says what to choose.
    function open(title, message) {
        dialog.title = title
        dialog.open()
    }

    FileDialog {
        id: dialog
        objectName: "dictionaryFileDialog"
        fileMode: FileDialog.OpenFile
        nameFilters: ["CSV, Text (*.csv *.txt)"]
        onAccepted: picker.picked(selectedFile.toString())
        onRejected: picker.cancelled()
    }
}
