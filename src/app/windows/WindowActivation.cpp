/*
 * Clears only the minimised bit before showing, raising and requesting focus, so a maximised
 * window stays maximised.
 */
#include "app/windows/WindowActivation.h"

#include <QWindow>

void WindowActivation::activate(QWindow &window)
{
    if (window.windowStates() & Qt::WindowMinimized)
        window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.requestActivate();
}
