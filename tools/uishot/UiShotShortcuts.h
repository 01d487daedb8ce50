#pragma once

#include "UiShotComponent.h"

#include <QStringList>

class GlobalShortcuts;

// The named global shortcuts over the shot's settings (declared with their defaults) and what
// the recorder and the shortcut texts read beside them, put into the scene as the view
// environment names them: "globalShortcuts", "keyEquivalentRegistry", "systemBeeper",
// "shortcutTitles". Nothing is grabbed: the offscreen platform has no X server.
GlobalShortcuts &addShortcutObjects(UiShotScene &scene);
// The same over a display that grants every grab but those of the named shortcuts' defaults,
// which another program holds.
GlobalShortcuts &addShortcutObjects(UiShotScene &scene, const QStringList &heldNames);
