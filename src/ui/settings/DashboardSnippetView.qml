// The dashboard's snippets page: the snippet manager under the dashboard's own title-bar buttons
// (record pill, plus, gear). Outside the dashboard's pages it gets the actions that do nothing.
import QtQuick
import Vexlo

SnippetManagerView {
    objectName: "snippetsPage"
    chrome: "dashboard"
}
