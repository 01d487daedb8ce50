// Asks the user for one existing file and hands its path to `done`, or "" when the user cancels:
//
//     picker.pick({ title: Loc.L("…"), nameFilters: ["ggml (*.bin)", "* (*)"] }, path => …)
//
// Views take the `filePicker` of their environment when it has one (tests and snapshots put in
// a picker that answers at once) and this dialog otherwise. It takes no room in a layout.
import QtQuick
import QtQuick.Dialogs

QtObject {
    id: picker

    // The window the dialog belongs to.
    property var parentWindow: null
    property var pending: null

    readonly property FileDialog dialog: FileDialog {
        fileMode: FileDialog.OpenFile
        parentWindow: picker.parentWindow
        onAccepted: {
            const url = String(selectedFile)
            picker.answer(url.startsWith("file://") ? decodeURIComponent(url.substring(7)) : url)
        }
        onRejected: picker.answer("")
    }

    function pick(request, done) {
        pending = done
        dialog.title = request.title || ""
        dialog.nameFilters = request.nameFilters || []
        dialog.open()
    }

    function answer(path) {
        const done = pending
        pending = null
        if (done)
            done(path)
    }
}
