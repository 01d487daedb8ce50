#pragma once

#include <QKeySequence>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// One key combination of a global shortcut: a key and the modifiers Ctrl, Alt, Shift and Super
// (Super is Qt's Meta modifier on X11). Lock keys, the keypad flag and the group switch never take
// part in a combination.
class KeyboardShortcut
{
public:
    KeyboardShortcut() = default;
    KeyboardShortcut(Qt::Key key, Qt::KeyboardModifiers modifiers);

    // From a key press the user made in a recorder. None for a modifier or lock key alone and for
    // a key without a name.
    static std::optional<KeyboardShortcut> fromKeyPress(int key, Qt::KeyboardModifiers modifiers);
    // From the stored form written by storageText() ("Alt+Space", "Ctrl+Shift+D", "Meta+T").
    static std::optional<KeyboardShortcut> fromStorageText(const QString &text);
    // Shift, Ctrl, Alt, AltGr, Super, Hyper and the lock keys: keys that make no combination alone.
    static bool isModifierOrLockKey(int key);

    bool isValid() const { return m_key != Qt::Key(0); }
    Qt::Key key() const { return m_key; }
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }

    // The combination as the user sees it: "Ctrl", "Alt", "Shift", "Super" in that order, then the
    // key's own name, joined by "+" ("Alt+Space", "Alt+Shift+T").
    QString description() const;
    // The same names one by one ({"Alt", "Space"}), for drawing one key cap per key.
    QStringList keyNames() const;
    // The key's name alone ("Space", "T", "F5").
    QString keyName() const;
    QKeySequence keySequence() const;
    QString storageText() const;

    friend bool operator==(const KeyboardShortcut &, const KeyboardShortcut &) = default;

    static constexpr Qt::KeyboardModifiers relevantModifiers =
            Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;

private:
    Qt::Key m_key = Qt::Key(0);
    Qt::KeyboardModifiers m_modifiers;
};

size_t qHash(const KeyboardShortcut &shortcut, size_t seed = 0);

Q_DECLARE_METATYPE(KeyboardShortcut)
