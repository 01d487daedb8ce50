// The snippet manager as the settings' replacements section shows it: one plus in its title bar.
import QtQuick
import Vexlo

SnippetManagerView {
    chrome: "settings"
}
