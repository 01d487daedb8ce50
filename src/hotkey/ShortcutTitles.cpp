/*
 * Serves the display texts of named shortcuts by asking GlobalShortcuts afresh on each call, so no
 * text is stored here that could go stale. Four signals, two from the localization manager and two
 * from the shortcuts, all lead to advance(), which raises the revision and announces it. The
 * shortcuts object is held by reference and must outlive this one.
 */
#include "hotkey/ShortcutTitles.h"

#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/ShortcutDisplay.h"
#include "support/LocalizationManager.h"

ShortcutTitles::ShortcutTitles(GlobalShortcuts &shortcuts, QObject *parent)
    : QObject(parent), m_shortcuts(shortcuts)
{
    // The Space word is read from the shared manager's language.
    LocalizationManager &localization = LocalizationManager::shared();
    connect(&localization, &LocalizationManager::languageChanged, this, &ShortcutTitles::advance);
    connect(&localization, &LocalizationManager::bundleChanged, this, &ShortcutTitles::advance);
    connect(&shortcuts, &GlobalShortcuts::shortcutChanged, this, &ShortcutTitles::advance);
    // A changed registration error affects only warning(), yet it moves the same revision, so
    // title and key bindings are evaluated again too.
    connect(&shortcuts, &GlobalShortcuts::registrationErrorChanged, this, &ShortcutTitles::advance);
}

QStringList ShortcutTitles::names()
{
    QStringList names;
    for (const DictationShortcuts::Definition &definition : DictationShortcuts::definitions())
        names.append(definition.name);
    return names;
}

QString ShortcutTitles::warning(const QString &name) const
{
    const std::optional<ShortcutError> error = m_shortcuts.registrationError(name);
    return error ? error->userText() : QString();
}

QString ShortcutTitles::title(const QString &name) const
{
    const std::optional<KeyboardShortcut> shortcut = m_shortcuts.shortcut(name);
    return shortcut ? ShortcutDisplay::title(*shortcut) : QString();
}

QStringList ShortcutTitles::keyNames(const QString &name) const
{
    const std::optional<KeyboardShortcut> shortcut = m_shortcuts.shortcut(name);
    return shortcut ? ShortcutDisplay::keyCaps(*shortcut) : QStringList();
}

void ShortcutTitles::advance()
{
    // Raised before the signal, so a binding that reads the revision in response already sees the
    // new number.
    ++m_revision;
    Q_EMIT revisionChanged();
}
