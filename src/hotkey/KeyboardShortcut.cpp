/*
 * Builds key combinations from key presses or stored text and turns them back into names, a
 * QKeySequence or storage text. Both static factories end in fromKeyPress(), so stored text passes
 * the same checks as a live key press, while the constructor only masks the modifiers. A
 * default-constructed value has key 0, and its names and texts come out empty.
 */
#include "hotkey/KeyboardShortcut.h"

#include <QHashFunctions>

bool KeyboardShortcut::isModifierOrLockKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

// Equality and hashing see only the masked modifiers: a keypad 5 with Ctrl arrives with the keypad
// flag set, yet equals Ctrl+5.
KeyboardShortcut::KeyboardShortcut(Qt::Key key, Qt::KeyboardModifiers modifiers)
    : m_key(key), m_modifiers(modifiers & relevantModifiers)
{ }

std::optional<KeyboardShortcut> KeyboardShortcut::fromKeyPress(int key,
                                                               Qt::KeyboardModifiers modifiers)
{
    if (key <= 0 || key == Qt::Key_unknown || isModifierOrLockKey(key))
        return std::nullopt;
    const KeyboardShortcut shortcut(Qt::Key(key), modifiers);
    if (shortcut.keyName().isEmpty())
        return std::nullopt;
    return shortcut;
}

std::optional<KeyboardShortcut> KeyboardShortcut::fromStorageText(const QString &text)
{
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // Empty text counts 0 chords and "Ctrl+K, Ctrl+C" counts 2; the first chord is read only when
    // it is the sole one.
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    return fromKeyPress(int(combination.key()), combination.keyboardModifiers());
}

QString KeyboardShortcut::keyName() const
{
    if (!isValid())
        return QString();
    return QKeySequence(m_key).toString(QKeySequence::NativeText);
}

QStringList KeyboardShortcut::keyNames() const
{
    if (!isValid())
        return {};
    QStringList names;
    if (m_modifiers & Qt::ControlModifier)
        names << QStringLiteral("Ctrl");
    if (m_modifiers & Qt::AltModifier)
        names << QStringLiteral("Alt");
    if (m_modifiers & Qt::ShiftModifier)
        names << QStringLiteral("Shift");
    if (m_modifiers & Qt::MetaModifier)
        names << QStringLiteral("Super");
    // The key stays last: ShortcutDisplay::modifierKeyNames() drops the last entry to keep just
    // the modifiers.
    names << keyName();
    return names;
}

QString KeyboardShortcut::description() const
{
    return keyNames().join(QLatin1Char('+'));
}

QKeySequence KeyboardShortcut::keySequence() const
{
    if (!isValid())
        return QKeySequence();
    return QKeySequence(QKeyCombination(m_modifiers, m_key));
}

QString KeyboardShortcut::storageText() const
{
    // Portable text does not vary with the language, so fromStorageText() can read it back;
    // keyName() uses native text, which may be translated.
    return keySequence().toString(QKeySequence::PortableText);
}

size_t qHash(const KeyboardShortcut &shortcut, size_t seed)
{
    // Covers the same two fields as operator==, so equal shortcuts hash equally.
    return qHashMulti(seed, int(shortcut.key()), shortcut.modifiers().toInt());
}
