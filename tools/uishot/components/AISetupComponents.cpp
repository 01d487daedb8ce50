// The onboarding's AI step and its key field. The step runs over the real key fields and the
// session's Secret Service: its shot is taken once every load and commit has ended.
#include "AISetupComponents.h"
#include "UiShotComponent.h"

#include "ui/onboarding/AISetupModel.h"
#include "ui/settings/APIKeyField.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The request goes unread, as the QML takes the text and the error from args. The root leaves 24
// on each side of the field, so a field 360 wide gives a shot 408 wide.
UiShotScene keyField(const UiShotRequest &)
{
    return {R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: field.width + 48
    implicitHeight: field.implicitHeight + 48
    color: Quib.surfaceBackground

    OBKeyField {
        id: field
        objectName: "keyField"
        x: 24
        y: 24
        width: 360
        text: args.text
        error: args.error
        placeholder: "gsk_…"
        accessibleName: Loc.L("onboarding.ai.groq.key")
    }
}
)",
            {},
            {}};
}

} // namespace

bool AISetupShot::waitForKeyJobs(const AISetupModel &model)
{
    // One deadline of 15 seconds covers both fields together, not 15 for each.
    const QDeadlineTimer deadline(15000);
    // Busy is tested before the deadline, so a model with no jobs returns true at once without
    // running an event.
    while (model.groqKeyField()->isBusy() || model.deeplKeyField()->isBusy()) {
        if (deadline.hasExpired())
            return false;
        // Events have to run between the checks: a job that ends through the event loop would
        // otherwise stay busy until the deadline.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

namespace {

// Each character as a key press that carries it, as a keyboard types it.
void typeText(QQuickWindow &window, const QString &text)
{
    for (const QChar character : text) {
        // The press carries the text into the input; the release completes the keystroke.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, QString(character));
            // sendEvent delivers before it returns, so the event can live on the stack.
            QCoreApplication::sendEvent(&window, &event);
        }
        // Whatever a keystroke queued is handled before the next one is sent.
        QCoreApplication::processEvents();
    }
}

// The number counts for ok only and is 0 for the other states. "ok:420" gives ok with 420, while
// "ok:", "ok:fast" and "ok:-5" fall through to nullopt.
std::optional<std::pair<AISetupModel::TestState, int>> testState(const QString &text)
{
    using State = AISetupModel::TestState;
    if (text == QLatin1String("idle"))
        return std::pair{State::idle, 0};
    if (text == QLatin1String("running"))
        return std::pair{State::running, 0};
    if (text == QLatin1String("fail"))
        return std::pair{State::fail, 0};
    if (text.startsWith(QLatin1String("ok:"))) {
        bool isNumber = false;
        const int milliseconds = text.mid(3).toInt(&isNumber);
        if (isNumber && milliseconds >= 0)
            return std::pair{State::ok, milliseconds};
    }
    return std::nullopt;
}

UiShotScene aiSetup(const UiShotRequest &request)
{
    // The test state is checked before anything is built, so a misspelt one is refused without
    // touching the keychain.
    const QString test = request.text(QStringLiteral("test"));
    const std::optional<std::pair<AISetupModel::TestState, int>> state = testState(test);
    if (!state)
        return UiShotScene::failure(
                QStringLiteral("No test state \"%1\" (idle, running, ok:<ms>, fail)").arg(test));
    auto network = std::make_unique<QNetworkAccessManager>();
    UiShotScene scene{
            R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: art.width + 48
    implicitHeight: art.implicitHeight + 48
    color: Quib.surfaceBackground

    AISetupArt {
        id: art
        objectName: "aiSetup"
        x: 24
        y: 24
    }
}
)",
            {{QStringLiteral("llmNetwork"), QVariant::fromValue<QObject *>(network.get())}},
            {}};
    // The property above holds a bare pointer. Moving the unique_ptr leaves the object where it
    // is, and the scene's ownership keeps that pointer valid once this function has returned.
    scene.objects.push_back(std::move(network));
    // The captures are copies, since the act runs after this function has returned. The flag for
    // typing is kept apart from the key because an absent argument and an empty one both give an
    // empty key.
    scene.act = [groqKey = request.arguments.value(QStringLiteral("groqKey")),
                 typing = request.has(QStringLiteral("groqKey")),
                 state = *state](QQuickWindow &window, QQuickItem &root) -> QString {
        // The model is the one the QML item made or was given, reached through its "setup"
        // property; a missing item or a property of another type ends in the same refusal.
        auto *art = root.findChild<QQuickItem *>(QStringLiteral("aiSetup"));
        auto *model = art ? qobject_cast<AISetupModel *>(art->property("setup").value<QObject *>())
                          : nullptr;
        if (!model)
            return QStringLiteral("The AI step is missing");
        if (!AISetupShot::waitForKeyJobs(*model))
            return QStringLiteral("The keychain did not answer the first load");
        // Typing waits for the first load, so the key goes into a field that has settled.
        if (typing) {
            auto *field = root.findChild<QQuickItem *>(QStringLiteral("groqKeyField"));
            auto *input =
                    field ? field->findChild<QQuickItem *>(QStringLiteral("keyInput")) : nullptr;
            if (!input || !input->isVisible())
                return QStringLiteral("The Groq key field is not shown");
            // The window passes key events to the item with active focus, so without this the
            // typed text would not reach the input.
            input->forceActiveFocus();
            typeText(window, groqKey);
            // Typing sets off new jobs, which the first wait could not cover; the shot must not be
            // taken while they run.
            if (!AISetupShot::waitForKeyJobs(*model))
                return QStringLiteral("The keychain did not answer the commits");
        }
        // The test state is set last, so that nothing the loads or commits do to it can replace
        // the one asked for.
        model->showTestState(state.first, state.second);
        return {};
    };
    return scene;
}

// groqKey has no default, so request.has() can tell whether it was given. test defaults to idle,
// which testState() accepts, so leaving it out is no error.
const UiShotRegistration registration({
        {QStringLiteral("key-field"),
         QStringLiteral("the onboarding's masked key entry with its saved marker or error"),
         {},
         {{QStringLiteral("text"), QStringLiteral(""), QStringLiteral("the text in the field")},
          {QStringLiteral("error"), QStringLiteral(""),
           QStringLiteral("an error shown under it; \"\" for none")}},
         keyField},
        {QStringLiteral("ai-setup"),
         QStringLiteral("the onboarding's AI step over the session's keychain, 360 wide"),
         {},
         {{QStringLiteral("groqKey"), std::nullopt,
           QStringLiteral("typed into the Groq field after the keys loaded (and so stored)")},
          {QStringLiteral("test"), QStringLiteral("idle"),
           QStringLiteral("the test state shown: idle, running, ok:<ms> or fail")}},
         aiSetup},
});

} // namespace
