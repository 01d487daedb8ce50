// Stand-in for the home page until it is built: the placeholder with the home page's four
// callbacks, which the shell answers.
import QtQuick
import Vexlo

DashboardPlaceholderPage {
    signal openMilestones()
    signal openDictionary()
    signal openSnippets()
    signal openSettings()

    section: "home"
    showSearch: true
}
