// The improve panel's window in one state of its controller: the view over a controller that
// only holds the state given by --state and the arguments, drawn on the panel window's backing
// at the height the panel gives that state.
#include "UiShotComponent.h"

#include "app/windows/SelectionImprovePanel.h"
#include "core/selection/improve/SelectionImproveState.h"

#include <QObject>

namespace {

// What the view reads of a controller and calls of a panel; the buttons do nothing here.
class ShotImproveController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(SelectionImproveState state READ state CONSTANT)
public:
    // The property is CONSTANT and has no notify signal, so the view reads one state for the whole
    // shot. Showing another state takes a new controller, not a setter here.
    explicit ShotImproveController(SelectionImproveState state) : m_state(std::move(state)) { }
    SelectionImproveState state() const { return m_state; }
    Q_INVOKABLE void hide() { }
    Q_INVOKABLE void retry() { }

private:
    SelectionImproveState m_state;
};

// Exact, case-sensitive names are compared one after another. "idle" has no branch of its own: it
// reaches the last return, as does a name that matched nothing above. Arguments are read just in
// the branches that need them, so "message" has no effect on a "replaced" shot.
SelectionImproveState stateFor(const UiShotRequest &request)
{
    using State = SelectionImproveState;
    if (request.state == QLatin1String("capturing"))
        return State::capturing();
    if (request.state == QLatin1String("improving"))
        return State::improving();
    if (request.state == QLatin1String("unchanged"))
        return State::unchanged();
    if (request.state == QLatin1String("error"))
        return State::error(request.text(QStringLiteral("message")));
    // The outcome is a two-way choice: exactly "pasted" gives the pasted outcome, and other text
    // counts as accessibility.
    if (request.state == QLatin1String("replaced"))
        return State::replaced({request.text(QStringLiteral("before")),
                                request.text(QStringLiteral("after")),
                                request.text(QStringLiteral("outcome")) == QLatin1String("pasted")
                                        ? TextInjector::InjectionOutcome::pasted
                                        : TextInjector::InjectionOutcome::accessibility});
    return State::idle();
}

UiShotScene improvePanel(const UiShotRequest &request)
{
    const SelectionImproveState state = stateFor(request);
    UiShotScene scene;
    auto controller = std::make_unique<ShotImproveController>(state);
    // The property holds a bare pointer, so it has to be taken before the unique_ptr is moved into
    // the scene's objects below. The move leaves the object at its address, and the scene then
    // keeps it alive for as long as the QML reads it.
    scene.properties.insert(QStringLiteral("improveController"),
                            QVariant::fromValue<QObject *>(controller.get()));
    // The height comes from the same state value the controller holds, so the window and its
    // content cannot disagree about which state is drawn.
    scene.properties.insert(QStringLiteral("panelHeight"), SelectionImprovePanel::heightFor(state));
    scene.objects.push_back(std::move(controller));
    // One object serves as both controller and panel, because the class has the state property as
    // well as hide() and retry(). The names improveController and panelHeight must match the keys
    // inserted above.
    scene.qml = R"(
import QtQuick
import Vexlo
import "qrc:/Vexlo/overlays"

FloatingPanelWindow {
    id: window
    implicitWidth: 480
    implicitHeight: panelHeight

    SelectionImproveView {
        objectName: "improveView"
        parent: window.contentArea
        anchors.fill: parent
        controller: improveController
        panel: improveController
    }
}
)";
    return scene;
}

const UiShotRegistration registration({
        {QStringLiteral("improve"),
         QStringLiteral("the improve panel's 480 x 244 (or 408) window in one state"),
         {QStringLiteral("idle"), QStringLiteral("capturing"), QStringLiteral("improving"),
          QStringLiteral("replaced"), QStringLiteral("unchanged"), QStringLiteral("error")},
         {{QStringLiteral("before"), QStringLiteral("Das ist ein Tset."),
           QStringLiteral("replaced: the original text")},
          {QStringLiteral("after"), QStringLiteral("Das ist ein Test."),
           QStringLiteral("replaced: the improved text")},
          {QStringLiteral("message"), QStringLiteral("Sprachmodell nicht verfügbar: Ollama"),
           QStringLiteral("error: the controller's message")},
          {QStringLiteral("outcome"), QStringLiteral("pasted"),
           QStringLiteral("replaced: accessibility|pasted (only a paste shows the undo hint)")}},
         improvePanel},
});

} // namespace

#include "ImproveComponents.moc"
