#pragma once

#include "hotkey/KeyboardShortcut.h"
#include "hotkey/ShortcutError.h"
#include "support/Result.h"

#include <QObject>

// The operating system's side of the global shortcuts: takes key combinations for this process
// whichever application is in front, and reports their presses and releases. The X11
// implementation is XcbShortcutGrabber (src/platform/x11).
//
// pressed() comes once per physical press (held keys repeat nothing), released() once when that
// key goes up again, with the combination that was pressed even if the modifiers went up first.
// grab() of a combination that is held already succeeds without a new grab.
class ShortcutGrabber : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual Status<ShortcutError> grab(const KeyboardShortcut &shortcut) = 0;
    virtual void ungrab(const KeyboardShortcut &shortcut) = 0;

Q_SIGNALS:
    void pressed(const KeyboardShortcut &shortcut);
    void released(const KeyboardShortcut &shortcut);
    // The keyboard mapping may have changed. Grabs that no longer fit it were dropped: the owner
    // grabs everything again (grab() of a combination still held succeeds at once).
    void keymapChanged();
};
