/*
 * Counts how often each key chord is registered and tells whether a shortcut equals one of them.
 * Chords are normalised when added and removed, so both reach the same count whatever other
 * modifier bits they carry.
 */
#include "hotkey/KeyEquivalentRegistry.h"

#include <QKeySequence>

#include <optional>

namespace {

std::optional<QKeyCombination> singleChord(const QString &text)
{
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // An empty text has no chord and "Ctrl+K, Ctrl+C" has two; both are refused.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return sequence[0];
}

} // namespace

KeyEquivalentRegistry::KeyEquivalentRegistry(QObject *parent) : QObject(parent)
{
    // Gives the standard chords a count of their own: adding and removing Ctrl+C once more goes
    // from 1 to 2 and back, so it stays registered.
    for (const QKeyCombination sequence : standardSequences())
        add(sequence);
}

QList<QKeyCombination> KeyEquivalentRegistry::standardSequences()
{
    const auto ctrl = [](Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); };
    return {ctrl(Qt::Key_Q), ctrl(Qt::Key_W),
            ctrl(Qt::Key_C), ctrl(Qt::Key_V),
            ctrl(Qt::Key_X), ctrl(Qt::Key_A),
            ctrl(Qt::Key_Z), QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)};
}

QKeyCombination KeyEquivalentRegistry::normalised(QKeyCombination sequence)
{
    return QKeyCombination(sequence.keyboardModifiers() & KeyboardShortcut::relevantModifiers,
                           sequence.key());
}

void KeyEquivalentRegistry::add(QKeyCombination sequence)
{
    ++m_counts[normalised(sequence)];
}

void KeyEquivalentRegistry::remove(QKeyCombination sequence)
{
    const auto found = m_counts.find(normalised(sequence));
    if (found == m_counts.end())
        return;
    // The entry has to go at zero, because contains() checks for its presence and not its count.
    if (--found.value() <= 0)
        m_counts.erase(found);
}

bool KeyEquivalentRegistry::contains(const KeyboardShortcut &shortcut) const
{
    return shortcut.isValid()
            && m_counts.contains(QKeyCombination(shortcut.modifiers(), shortcut.key()));
}

void KeyEquivalentRegistry::add(const QString &sequence)
{
    if (const auto chord = singleChord(sequence))
        add(*chord);
}

void KeyEquivalentRegistry::remove(const QString &sequence)
{
    if (const auto chord = singleChord(sequence))
        remove(*chord);
}
