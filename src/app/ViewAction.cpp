/*
 * Runs the stored closure when triggered; an empty one does nothing.
 */
#include "app/ViewAction.h"

ViewAction::ViewAction(std::function<void()> action, QObject *parent)
    : QObject(parent), m_action(std::move(action))
{ }

void ViewAction::trigger()
{
    if (m_action)
        m_action();
}
