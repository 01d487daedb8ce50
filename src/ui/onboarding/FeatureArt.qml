// The demonstration beside the text of a discover step, by its feature: "inline", "selection",
// "cleanup", "dictionary" or "pill". Fixed drawings: no input, no settings, nothing that changes
// while shown but the pill's swinging bars. Texts follow the application language; the shortcut
// of the selection card and the dictionary's words are not translated.
//
//     FeatureArt { anchors.centerIn: parent; feature: controller.step.feature }
import QtQuick
import Vexlo

Item {
    id: art

    property string feature

    // The dictionary's words, as they stand in every language.
    readonly property var dictionaryWords: ["Vexlo", "Kovač", "Ghostty", "Deutsche Bahn", "Silero-VAD"]

    // Text for a styled field: the characters escaped, so a translation is never read as markup.
    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                   .replace(/"/g, "&quot;")
    }
    function run(text, colour, bold) {
        const body = bold ? "<b>" + escaped(text) + "</b>" : escaped(text)
        return "<font color=\"" + colour + "\">" + body + "</font>"
    }

    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight

    Loader {
        id: shown
        anchors.centerIn: parent
        sourceComponent: ({ inline: inlineArt, selection: selectionArt, cleanup: cleanupArt,
                            dictionary: dictionaryArt, pill: pillArt })[art.feature] || null
    }

    Component {
        id: inlineArt
        BeforeAfterArt {
            objectName: "inlineTranslateArt"
            firstCaption: Loc.L("onboarding.feature.inline.yousay")
            firstText: art.run(Loc.L("onboarding.feature.inline.trigger"), Quib.brandBright, true)
                       + art.run(Loc.L("onboarding.feature.inline.rest"), Quib.textPrimary, false)
            firstTextFormat: Text.StyledText
            pillSymbol: "globe"
            pillLabel: Loc.L("onboarding.feature.inline.pill")
            secondCaption: Loc.L("onboarding.feature.inline.insert")
            secondText: Loc.L("onboarding.feature.inline.result")
        }
    }

    Component {
        id: selectionArt
        SelectionTranslateArt {
            objectName: "selectionTranslateArt"
        }
    }

    Component {
        id: cleanupArt
        BeforeAfterArt {
            objectName: "cleanupArt"
            firstCaption: Loc.L("onboarding.feature.cleanup.raw.label")
            firstText: Loc.L("onboarding.feature.cleanup.raw")
            firstTextColor: Quib.textTertiary
            pillSymbol: "sparkles"
            pillLabel: Loc.L("onboarding.feature.cleanup.pill")
            secondCaption: Loc.L("onboarding.feature.cleanup.clean.label")
            secondText: Loc.L("onboarding.feature.cleanup.clean")
        }
    }

    Component {
        id: dictionaryArt
        DictionaryArt {
            objectName: "dictionaryArt"
            entries: art.dictionaryWords
        }
    }

    Component {
        id: pillArt
        PillArt {
            objectName: "pillArt"
        }
    }
}
