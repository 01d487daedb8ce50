#pragma once

#include <QObject>
#include <QStringList>

class GlobalShortcuts;

// The texts of the named global shortcuts for views (the object "shortcutTitles"): the title as
// ShortcutDisplay gives it, the names of the keys one by one, and why a name's combination does
// not work. `revision` changes whenever one of them may read differently (the application
// language, a name's shortcut or its grab changed), so a binding that reads it redraws:
//
//     text: shortcutTitles.revision, shortcutTitles.title("dictationPrimary")
//
// Main thread only.
class ShortcutTitles : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // The six dictation shortcuts in their order.
    Q_PROPERTY(QStringList names READ names CONSTANT)

public:
    explicit ShortcutTitles(GlobalShortcuts &shortcuts, QObject *parent = nullptr);

    int revision() const { return m_revision; }
    static QStringList names();

    // "Alt+Leertaste", "Alt+Shift+T"; empty when the name has no shortcut.
    Q_INVOKABLE QString title(const QString &name) const;
    // One entry per key cap: the modifiers in the order Ctrl, Alt, Shift, Super, then the key,
    // Space in the application language ({"Alt", "Leertaste"}); empty when the name has none.
    Q_INVOKABLE QStringList keyNames(const QString &name) const;
    // Why the name's combination cannot fire (another program holds it, …); empty while it
    // works.
    Q_INVOKABLE QString warning(const QString &name) const;

Q_SIGNALS:
    void revisionChanged();

private:
    void advance();

    GlobalShortcuts &m_shortcuts;
    int m_revision = 0;
};
