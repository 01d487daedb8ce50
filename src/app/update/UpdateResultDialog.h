#pragma once

#include "app/update/UpdateCheckResult.h"

class QMessageBox;

// The standard answer to "check for updates": a small message window with the result and, for a
// newer release, a button that opens its release page in the browser. A new result replaces the
// window of the previous one.
class UpdateResultDialog
{
public:
    UpdateResultDialog() = delete;

    static void present(const UpdateCheckResult &result);
    // The window on screen, if any (for tests).
    static QMessageBox *current();
};
