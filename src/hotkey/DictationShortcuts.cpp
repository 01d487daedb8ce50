/*
 * Holds the table of default combinations and passes it row by row to the shortcut library, whose
 * declare() also tries to grab the combination in force unless grabs are suspended.
 */
#include "hotkey/DictationShortcuts.h"

#include "hotkey/GlobalShortcuts.h"

QList<DictationShortcuts::Definition> DictationShortcuts::definitions()
{
    const Qt::KeyboardModifiers altShift = Qt::AltModifier | Qt::ShiftModifier;
    return {
            {dictationPrimary, KeyboardShortcut(Qt::Key_Space, Qt::AltModifier)},
            {dictationCommand, KeyboardShortcut(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier)},
            {dictationHumanized, KeyboardShortcut(Qt::Key_Space, altShift)},
            {translateSelection, KeyboardShortcut(Qt::Key_T, altShift)},
            {improveSelection, KeyboardShortcut(Qt::Key_I, altShift)},
            {readSelection, KeyboardShortcut(Qt::Key_R, altShift)},
    };
}

void DictationShortcuts::declareAll(GlobalShortcuts &library)
{
    // The returned list lives until the loop ends, so the references stay valid.
    for (const Definition &definition : definitions())
        library.declare(definition.name, definition.defaultShortcut);
}
