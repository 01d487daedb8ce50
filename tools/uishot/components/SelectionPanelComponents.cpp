// The translate and read panels' windows in one state of their controllers: each view over a
// controller that only holds the state given by --state and the arguments, drawn on the panel
// window's backing at the height the panel gives that state.
#include "UiShotComponent.h"

#include "app/windows/SelectionReadPanel.h"
#include "app/windows/SelectionTranslationPanel.h"

#include <QObject>

namespace {

// What the views read of a controller and call of it or of a panel; the buttons do nothing here.
class ShotTranslateController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(SelectionTranslateState state READ state CONSTANT)
public:
    // The state is fixed here for the controller's whole life. That is why the property can be
    // CONSTANT: a binding reads it once and there is no change signal to wait for.
    explicit ShotTranslateController(SelectionTranslateState state) : m_state(std::move(state)) { }
    SelectionTranslateState state() const { return m_state; }
    // The three calls have to exist and be invokable, or a handler in the view that calls them
    // would raise a QML error; they leave the state as it is.
    Q_INVOKABLE void hide() { }
    Q_INVOKABLE void copy() { }
    Q_INVOKABLE void retry() { }

private:
    SelectionTranslateState m_state;
};

// The read panel's counterpart, with the same fixed state but the calls of a reading controller.
// As both classes carry Q_OBJECT in a .cpp file, the .moc include at the end of the file has to
// stay.
class ShotReadController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(SelectionReadState state READ state CONSTANT)
public:
    explicit ShotReadController(SelectionReadState state) : m_state(std::move(state)) { }
    SelectionReadState state() const { return m_state; }
    Q_INVOKABLE void hide() { }
    Q_INVOKABLE void stopSpeaking() { }
    Q_INVOKABLE void startReading() { }

private:
    SelectionReadState m_state;
};

// Turns the state's name into the real state value. Each state takes only the arguments it needs:
// the languages go to translating and preview, the message to error, and the rest is ignored.
SelectionTranslateState translateStateFor(const UiShotRequest &request)
{
    using State = SelectionTranslateState;
    // An empty source is none detected.
    const QString source = request.text(QStringLiteral("source"));
    // With the default "de" this holds "de"; with --source "" it stays nullopt, so the view gets
    // no source language rather than an empty code.
    std::optional<QString> sourceLanguage;
    if (!source.isEmpty())
        sourceLanguage = source;
    const QString target = request.text(QStringLiteral("target"));
    if (request.state == QLatin1String("capturing"))
        return State::capturing();
    if (request.state == QLatin1String("translating"))
        return State::translating(sourceLanguage, target);
    if (request.state == QLatin1String("error"))
        return State::error(request.text(QStringLiteral("message")));
    // The original text is fixed and just the translation can be chosen. With the defaults the
    // preview holds "Das ist ein Test.", "This is a test.", "de" and "en".
    if (request.state == QLatin1String("preview"))
        return State::preview({QStringLiteral("Das ist ein Test."),
                               request.text(QStringLiteral("text")), sourceLanguage, target});
    // Reached by "idle" and by any name not matched above, so a state added to the registration
    // needs its own branch here or it is drawn as idle.
    return State::idle();
}

// Works like translateStateFor, with idle as the fallback for a name that has no branch.
SelectionReadState readStateFor(const UiShotRequest &request)
{
    using State = SelectionReadState;
    // Speaking, finished and stopped show the same preview and differ only in the state around it,
    // so it is built once, before the state is known.
    const SelectionReadPreview preview{request.text(QStringLiteral("provider"))};
    if (request.state == QLatin1String("capturing"))
        return State::capturing();
    if (request.state == QLatin1String("speaking"))
        return State::speaking(preview);
    if (request.state == QLatin1String("finished"))
        return State::finished(preview);
    if (request.state == QLatin1String("stopped"))
        return State::stopped(preview);
    if (request.state == QLatin1String("error"))
        return State::error(request.text(QStringLiteral("message")));
    return State::idle();
}

// Builds the QML for either panel. It reads two names the caller has to put into the scene,
// shotController and panelHeight; without them the bindings fail.
QByteArray panelQml(const char *view, const char *objectName)
{
    // The view's type and the object name are pasted in as they are, with no escaping, so both
    // have to be plain identifiers. The one controller is handed over as controller and as panel,
    // which is why the classes above also answer a panel's calls such as hide(). The view is moved
    // into window.contentArea and fills that, not the whole window.
    return QByteArray(R"(
import QtQuick
import Vexlo
import "qrc:/Vexlo/overlays"

FloatingPanelWindow {
    id: window
    implicitWidth: 480
    implicitHeight: panelHeight

    )") + view
            + R"( {
        objectName: ")"
            + objectName + R"("
        parent: window.contentArea
        anchors.fill: parent
        controller: shotController
        panel: shotController
    }
}
)";
}

UiShotScene translatePanel(const UiShotRequest &request)
{
    // Kept in a variable because it is used twice: the controller gets a copy, and the height is
    // worked out from the same value, so the two cannot disagree.
    const SelectionTranslateState state = translateStateFor(request);
    UiShotScene scene;
    scene.keep(QStringLiteral("shotController"), std::make_unique<ShotTranslateController>(state));
    // Asking the panel's own heightFor keeps the picture as tall as the real window: the height
    // depends on the state and follows when that rule changes.
    scene.properties.insert(QStringLiteral("panelHeight"),
                            SelectionTranslationPanel::heightFor(state));
    scene.qml = panelQml("SelectionTranslationView", "translateView");
    return scene;
}

UiShotScene readPanel(const UiShotRequest &request)
{
    UiShotScene scene;
    // keep() puts the controller under the name the QML uses and hands its ownership to the scene,
    // so it lives as long as the view that reads it.
    scene.keep(QStringLiteral("shotController"),
               std::make_unique<ShotReadController>(readStateFor(request)));
    // The read panel has one height for all its states, so unlike the translation panel it needs
    // no state here.
    scene.properties.insert(QStringLiteral("panelHeight"), SelectionReadPanel::panelHeight);
    scene.qml = panelQml("SelectionReadView", "readView");
    return scene;
}

// The state names have to match the strings compared in translateStateFor and readStateFor letter
// by letter. One function serves all states of a panel.
const UiShotRegistration registration({
        {QStringLiteral("translate"),
         QStringLiteral("the translation panel's 480 x 196 (or 336) window in one state"),
         {QStringLiteral("idle"), QStringLiteral("capturing"), QStringLiteral("translating"),
          QStringLiteral("preview"), QStringLiteral("error")},
         {{QStringLiteral("text"), QStringLiteral("This is a test."),
           QStringLiteral("preview: the translated text")},
          {QStringLiteral("source"), QStringLiteral("de"),
           QStringLiteral("translating, preview: the source language code (empty: none)")},
          {QStringLiteral("target"), QStringLiteral("en"),
           QStringLiteral("translating, preview: the target language code")},
          {QStringLiteral("message"), QStringLiteral("Übersetzung fehlgeschlagen: HTTP 500"),
           QStringLiteral("error: the controller's message")}},
         translatePanel},
        {QStringLiteral("read"),
         QStringLiteral("the read panel's 480 x 196 window in one state"),
         {QStringLiteral("idle"), QStringLiteral("capturing"), QStringLiteral("speaking"),
          QStringLiteral("finished"), QStringLiteral("stopped"), QStringLiteral("error")},
         {{QStringLiteral("provider"), QStringLiteral("ElevenLabs"),
           QStringLiteral("speaking, finished, stopped: the voice's provider name")},
          {QStringLiteral("message"), QStringLiteral("Die Audiowiedergabe ist fehlgeschlagen."),
           QStringLiteral("error: the controller's message")}},
         readPanel},
});

} // namespace

#include "SelectionPanelComponents.moc"
