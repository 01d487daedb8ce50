/*
 * Keeps a weak reference to its controller and counts show() calls.
 */
#include "app/standins/StandInSelectionPanel.h"

StandInSelectionPanel::StandInSelectionPanel(QObject *controller, QObject *parent)
    : QObject(parent), m_controller(controller)
{ }

void StandInSelectionPanel::show()
{
    ++m_showCount;
}
