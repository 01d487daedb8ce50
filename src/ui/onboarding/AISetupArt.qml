// The onboarding's AI step: the language-model provider (Groq, the Claude program or a local
// Ollama), the Groq key, a test of the chosen provider, inline translation with the DeepL key.
// Everything is written in place as it changes: the settings directly, the keys through the
// keychain. Both keys load when the pane appears. Reads `llmNetwork` from the view environment.
import QtQuick
import QtQuick.Controls.Basic as Basic
import Vexlo

Column {
    id: pane

    property alias setup: setupModel

    width: 360
    spacing: 14

    AISetupModel {
        id: setupModel
        network: typeof llmNetwork !== "undefined" ? llmNetwork : null
    }

    Component.onCompleted: setupModel.loadKeys()

    component SectionLabel: Row {
        property string symbol
        property string title

        spacing: 6

        QuibSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: parent.symbol
            size: 11
            color: Quib.brandPrimary
        }
        QuibText {
            objectName: "sectionLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: parent.title.toUpperCase()
            face: "GeistMono-Regular"
            size: 9.5
            weight: Font.Medium
            tracking: 1.2
            color: Quib.textTertiary
        }
    }

    component InfoRow: Row {
        property string text
        property string mono: ""

        topPadding: 6
        bottomPadding: 6
        spacing: 8

        QuibSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark"
            size: 12
            weight: "bold"
            color: Quib.brandPrimary
        }
        QuibText {
            objectName: "infoRowText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, pane.width - 20 - (monoText.visible ? monoText.implicitWidth + 8 : 0))
            text: parent.text
            face: "SpaceGrotesk-Light"
            size: 12
            wrapMode: Text.Wrap
            color: Quib.textSecondary
        }
        QuibText {
            id: monoText
            objectName: "infoRowMono"
            anchors.verticalCenter: parent.verticalCenter
            visible: parent.mono !== ""
            text: parent.mono
            face: "GeistMono-Regular"
            size: 11
            color: Quib.textQuaternary
        }
    }

    component LinkRow: QuibButton {
        id: link

        horizontalPadding: 0
        verticalPadding: 0
        accessibleName: text

        contentItem: Row {
            spacing: 4

            QuibText {
                anchors.verticalCenter: parent.verticalCenter
                text: link.text
                face: "SpaceGrotesk-Light"
                size: 11.5
                color: Quib.brandBright
            }
            QuibSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.up.right"
                size: 10
                weight: "semibold"
                color: Quib.brandBright
            }
        }
        background: null
    }

    component StatusDot: Row {
        property color dotColor
        property string text

        spacing: 6

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: parent.dotColor
        }
        QuibText {
            objectName: "testStatusText"
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            face: "SpaceGrotesk-Light"
            size: 11
            color: Quib.textTertiary
        }
    }

    // The language setupModel.
    Column {
        objectName: "improvementSection"
        width: pane.width
        spacing: 8

        SectionLabel {
            symbol: "wand.and.stars"
            title: Loc.L("onboarding.ai.section.improve")
        }

        OBSegment {
            objectName: "providerSegment"
            width: pane.width
            options: [
                { value: "groq", label: "Groq", sub: Loc.L("onboarding.ai.provider.groq.sub") },
                { value: "claude-cli", label: "Claude" },
                { value: "ollama", label: "Ollama", sub: Loc.L("onboarding.ai.provider.ollama.sub") }
            ]
            selection: setupModel.provider
            onSelect: value => setupModel.selectProvider(value)
        }

        Column {
            objectName: "groqBlock"
            visible: setupModel.provider === "groq"
            width: pane.width
            spacing: 8

            OBKeyField {
                objectName: "groqKeyField"
                width: pane.width
                text: setupModel.groqKeyField.value
                error: setupModel.groqKeyField.error
                placeholder: setupModel.groqKeyPlaceholder
                accessibleName: Loc.L("onboarding.ai.groq.key")
                onChange: text => setupModel.groqKeyEdited(text)
            }
            LinkRow {
                objectName: "groqLink"
                text: setupModel.groqKeyPageText
                onClicked: setupModel.openGroqKeyPage()
            }
        }

        InfoRow {
            objectName: "claudeHint"
            visible: setupModel.provider === "claude-cli"
            text: Loc.L("onboarding.ai.claudehint")
        }

        InfoRow {
            objectName: "ollamaHint"
            visible: setupModel.provider === "ollama"
            text: Loc.L("onboarding.ai.ollamahint")
            mono: setupModel.ollamaAddress
        }

        InfoRow {
            objectName: "otherProviderHint"
            visible: ["groq", "claude-cli", "ollama"].indexOf(setupModel.provider) < 0
            text: Loc.L("onboarding.ai.otherprovider", setupModel.providerDisplayName)
        }

        Row {
            objectName: "testRow"
            topPadding: 2
            spacing: 12

            OnboardingButton {
                objectName: "testButton"
                anchors.verticalCenter: parent.verticalCenter
                kind: "neutral"
                small: true
                text: Loc.L("onboarding.ai.test")
                enabled: setupModel.testReady && setupModel.testState !== "running"
                onClicked: setupModel.runTest()
            }

            Item {
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: status.implicitWidth
                implicitHeight: status.implicitHeight

                Loader {
                    id: status
                    sourceComponent: {
                        switch (setupModel.testState) {
                        case "running":
                            return runningStatus
                        case "ok":
                            return okStatus
                        case "fail":
                            return failStatus
                        default:
                            return idleStatus
                        }
                    }
                }
            }
        }
    }

    QuibHairline {
        width: pane.width
    }

    // Inline translation.
    Column {
        objectName: "translationSection"
        width: pane.width
        spacing: 8

        Item {
            width: pane.width
            height: Math.max(translateLabel.implicitHeight, translateToggle.implicitHeight)

            SectionLabel {
                id: translateLabel
                anchors.verticalCenter: parent.verticalCenter
                symbol: "globe"
                title: Loc.L("onboarding.ai.section.translate")
            }

            QuibButton {
                id: translateToggle
                objectName: "translateToggle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                horizontalPadding: 0
                verticalPadding: 0
                accessibleName: Loc.L("onboarding.ai.section.translate")
                Accessible.role: Accessible.CheckBox
                Accessible.checkable: true
                Accessible.checked: setupModel.translationOn
                onClicked: setupModel.toggleTranslation()
                contentItem: OnboardingToggle {
                    objectName: "translateToggleDrawing"
                    on: setupModel.translationOn
                }
                background: null
            }
        }

        Column {
            objectName: "deeplBlock"
            visible: setupModel.translationOn
            width: pane.width
            spacing: 8

            OBKeyField {
                objectName: "deeplKeyField"
                width: pane.width
                text: setupModel.deeplKeyField.value
                error: setupModel.deeplKeyField.error
                placeholder: "xxxxxxxx-…:fx"
                accessibleName: Loc.L("onboarding.ai.deepl.key")
                onChange: text => setupModel.deeplKeyEdited(text)
            }
            LinkRow {
                objectName: "deeplLink"
                text: setupModel.deepLSignUpText
                onClicked: setupModel.openDeepLSignUpPage()
            }
        }

        QuibText {
            objectName: "deeplOffText"
            visible: !setupModel.translationOn
            width: pane.width
            text: Loc.L("onboarding.ai.deepl.off")
            face: "SpaceGrotesk-Light"
            size: 11.5
            wrapMode: Text.Wrap
            color: Quib.textTertiary
        }
    }

    Row {
        objectName: "infoFooter"
        topPadding: 2
        spacing: 8

        QuibSymbol {
            name: "info.circle"
            size: 12
            color: Quib.textQuaternary
        }
        QuibText {
            objectName: "infoText"
            width: pane.width - 8 - 15
            text: Loc.L("onboarding.ai.info")
            face: "SpaceGrotesk-Light"
            size: 11
            lineSpacing: 4
            wrapMode: Text.Wrap
            color: Quib.textQuaternary
        }
    }

    Component {
        id: idleStatus
        StatusDot {
            dotColor: Quib.textQuaternary
            text: Loc.L("onboarding.ai.test.idle")
        }
    }
    Component {
        id: runningStatus
        Row {
            spacing: 6
            Basic.BusyIndicator {
                objectName: "testProgress"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 14
                implicitHeight: 14
                padding: 0
                running: true
            }
            QuibText {
                objectName: "testStatusText"
                anchors.verticalCenter: parent.verticalCenter
                text: Loc.L("onboarding.ai.test.running")
                face: "SpaceGrotesk-Light"
                size: 11
                color: Quib.textTertiary
            }
        }
    }
    Component {
        id: okStatus
        StatusDot {
            dotColor: Quib.brandPrimary
            text: Loc.L("onboarding.ai.test.ok", setupModel.testMilliseconds)
        }
    }
    Component {
        id: failStatus
        StatusDot {
            dotColor: Quib.statusWarning
            text: Loc.L("onboarding.ai.test.fail")
        }
    }
}
