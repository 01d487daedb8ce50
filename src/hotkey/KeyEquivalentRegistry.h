#pragma once

#include "hotkey/KeyboardShortcut.h"

#include <QHash>
#include <QKeyCombination>
#include <QObject>

// The key sequences the application's own windows answer to (Ctrl+Q, Ctrl+W, the text-editing
// keys, and whatever a view binds), so that the shortcut recorder can refuse them as a global
// shortcut. A sequence is matched on its key and its exact set of Ctrl, Alt, Shift and Super.
//
// Registrations are counted: two views binding the same sequence each remove their own.
// Main thread only.
class KeyEquivalentRegistry : public QObject
{
    Q_OBJECT
public:
    // Holds standardSequences() from the start.
    explicit KeyEquivalentRegistry(QObject *parent = nullptr);

    // Quit, close window, and copy, paste, cut, select all, undo, redo.
    static QList<QKeyCombination> standardSequences();

    void add(QKeyCombination sequence);
    void remove(QKeyCombination sequence);
    bool contains(const KeyboardShortcut &shortcut) const;

    // For views: a sequence in its portable text ("Ctrl+F"); one of more than one chord, or one
    // that does not read, is ignored.
    Q_INVOKABLE void add(const QString &sequence);
    Q_INVOKABLE void remove(const QString &sequence);

private:
    static QKeyCombination normalised(QKeyCombination sequence);

    QHash<QKeyCombination, int> m_counts;
};
