#pragma once

#include <QObject>
#include <QStringList>

class GlobalShortcuts;

// The texts of the named global shortcuts for views (the object "shortcutTitles"): the title as
// ShortcutDisplay gives it and the names of the keys one by one. `revision` changes whenever a
// title may read differently, when the application language or a name's shortcut changes, so a
// binding that reads it redraws:
//
//     text: shortcutTitles.revision, shortcutTitles.title("dictationPrimary")
//
// Main thread only.
class ShortcutTitles : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    explicit ShortcutTitles(GlobalShortcuts &shortcuts, QObject *parent = nullptr);

    int revision() const { return m_revision; }

    // "Alt+Leertaste", "Alt+Shift+T"; empty when the name has no shortcut.
    Q_INVOKABLE QString title(const QString &name) const;
    // One entry per key cap: the modifiers in the order Ctrl, Alt, Shift, Super, then the key,
    // Space in the application language ({"Alt", "Leertaste"}); empty when the name has none.
    Q_INVOKABLE QStringList keyNames(const QString &name) const;

Q_SIGNALS:
    void revisionChanged();

private:
    void advance();

    GlobalShortcuts &m_shortcuts;
    int m_revision = 0;
};
