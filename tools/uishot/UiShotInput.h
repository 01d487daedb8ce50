#pragma once

#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

// Input for a component's `act`, sent to the shot's window as the platform would send it.
namespace UiShotInput {

// A left press and release at the item's centre, and what they set off.
void click(QQuickWindow &window, QQuickItem &item);

// Presses the keys of one chord in order ("ctrl+alt+k": Ctrl, then Alt, then K, each press
// carrying the modifiers held so far, as X11 reports them), then releases them in reverse.
// Names: ctrl, alt, shift, super (or meta), and any key name Qt reads ("k", "backspace",
// "escape", "space", "f5", "comma"). Returns the unknown name, or an empty text.
QString pressChord(QQuickWindow &window, const QString &chord);
// Each of the comma-separated chords in turn ("ctrl,alt,ctrl+alt+k"); "" presses nothing.
QString pressChords(QQuickWindow &window, const QString &chords);

} // namespace UiShotInput
