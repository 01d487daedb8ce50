/*
 * Ties the read controller to the shared panel cycle. The view gets the controller as a property,
 * and each followed state ends in deliver(), which ignores its content and passes the host one
 * fixed height. hide() calls resetAssistant(), which resets the controller.
 */
#include "app/windows/SelectionReadPanel.h"

#include "core/selection/read/SelectionReadController.h"

SelectionReadPanel::SelectionReadPanel(SelectionReadController &controller, QObject *parent)
    : SelectionPanel(parent), m_controller(controller)
{ }

QUrl SelectionReadPanel::viewUrl()
{
    return QUrl(QStringLiteral("qrc:/Vexlo/overlays/SelectionReadView.qml"));
}

QVariantMap SelectionReadPanel::viewProperties() const
{
    return {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&m_controller)}};
}

QMetaObject::Connection SelectionReadPanel::subscribe()
{
    return followState(&m_controller, &SelectionReadController::stateChanged,
                       &SelectionReadController::state, &SelectionReadPanel::deliver);
}

void SelectionReadPanel::deliver(const SelectionReadState &)
{
    // The same height in every state: the host leaves the window as it is.
    host().update(panelHeight, true);
}

void SelectionReadPanel::resetAssistant()
{
    m_controller.reset();
}
