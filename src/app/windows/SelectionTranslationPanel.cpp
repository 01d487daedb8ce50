/*
 * Ties the translate controller to the shared panel cycle and picks the panel's height from its
 * state. The height is worked out when the panel is shown and again for each followed state.
 * copy() and retry() act on the controller, and a retry shows its result through the same
 * subscription.
 */
#include "app/windows/SelectionTranslationPanel.h"

#include "core/selection/translate/SelectionTranslateController.h"
#include "hotkey/MainThreadTask.h"

SelectionTranslationPanel::SelectionTranslationPanel(SelectionTranslateController &controller,
                                                     QObject *parent)
    : SelectionPanel(parent), m_controller(controller)
{ }

QUrl SelectionTranslationPanel::viewUrl()
{
    return QUrl(QStringLiteral("qrc:/Vexlo/overlays/SelectionTranslationView.qml"));
}

bool SelectionTranslationPanel::isLongTranslation(const QString &text)
{
    return isLongText(text, 180);
}

qreal SelectionTranslationPanel::heightFor(const SelectionTranslateState &state)
{
    // In preview, a 181-character translation gives 336 and a 180-character one without line feeds
    // gives 196. In other states the text is not looked at.
    if (state.kind() == SelectionTranslateState::Kind::preview
        && isLongTranslation(state.translatedText()))
        return expandedPanelHeight;
    return compactPanelHeight;
}

qreal SelectionTranslationPanel::currentHeight() const
{
    return heightFor(m_controller.state());
}

QVariantMap SelectionTranslationPanel::viewProperties() const
{
    return {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&m_controller)}};
}

QMetaObject::Connection SelectionTranslationPanel::subscribe()
{
    return followState(&m_controller, &SelectionTranslateController::stateChanged,
                       &SelectionTranslateController::state, &SelectionTranslationPanel::deliver);
}

void SelectionTranslationPanel::deliver(const SelectionTranslateState &state)
{
    host().update(heightFor(state), true);
}

void SelectionTranslationPanel::resetAssistant()
{
    // A run still under way goes on; its outcome replaces idle unseen.
    m_controller.setState(SelectionTranslateState::idle());
}

void SelectionTranslationPanel::copy()
{
    // The copy has to come first, because hide() sets the controller's state back to idle.
    m_controller.copyTranslation();
    hide();
}

void SelectionTranslationPanel::retry()
{
    MainThreadTask::start([controller = QPointer<SelectionTranslateController>(
                                   &m_controller)]() -> QCoro::Task<> {
        if (controller)
            co_await controller->translateSelection();
    });
}
