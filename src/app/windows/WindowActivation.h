#pragma once

class QWindow;

// Brings one of our windows to the front and gives it the keyboard, also when another
// application is frontmost.
class WindowActivation
{
public:
    WindowActivation() = delete;

    // Shows the window (restoring it when minimised), raises it and asks for the focus.
    static void activate(QWindow &window);
};
