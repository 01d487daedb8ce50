/*
 * Builds mouse and key events and sends them straight to the window. pressChords() splits its text
 * at commas and pressChord() at plus signs; keyNamed() turns each name into a key, and send()
 * delivers one event with the text that textOf() finds. An unknown name is handed back up and ends
 * the run, though the chords before it have already been sent.
 */
#include "UiShotInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>

#include <optional>

namespace {

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifier modifier = Qt::NoModifier;
};

std::optional<Key> keyNamed(const QString &name)
{
    const QString lower = name.trimmed().toLower();
    if (lower == QLatin1String("ctrl") || lower == QLatin1String("control"))
        return Key{Qt::Key_Control, Qt::ControlModifier};
    if (lower == QLatin1String("alt"))
        return Key{Qt::Key_Alt, Qt::AltModifier};
    if (lower == QLatin1String("shift"))
        return Key{Qt::Key_Shift, Qt::ShiftModifier};
    if (lower == QLatin1String("super") || lower == QLatin1String("meta"))
        return Key{Qt::Key_Meta, Qt::MetaModifier};
    // "," and "+" separate chords and keys.
    if (lower == QLatin1String("comma"))
        return Key{Qt::Key_Comma};
    if (lower == QLatin1String("plus"))
        return Key{Qt::Key_Plus};
    const QKeySequence sequence = QKeySequence::fromString(lower, QKeySequence::PortableText);
    // Accepts exactly one key without modifiers, such as "f5"; a word Qt cannot read comes back as
    // Key_unknown.
    if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::NoModifier
        || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return Key{sequence[0].key()};
}

QString textOf(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // With Ctrl, Alt or Meta held, a key types nothing.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    // In this range Qt's key codes equal ASCII, letters being capitals: Key_K is "K", so it gives
    // "k" unless Shift is held.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        const QChar character(key);
        return modifiers & Qt::ShiftModifier ? QString(character) : QString(character.toLower());
    }
    return {};
}

void send(QQuickWindow &window, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key, modifiers, textOf(key, modifiers));
    // sendEvent() returns once the event is handled, so the event may live on the stack.
    QCoreApplication::sendEvent(&window, &event);
}

} // namespace

void UiShotInput::click(QQuickWindow &window, QQuickItem &item)
{
    const QPointF local(item.width() / 2, item.height() / 2);
    const QPointF scene = item.mapToScene(local);
    const QPointF global = item.mapToGlobal(local);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons down after the event: left for the press, none for the release. The button
        // that caused it is the left one both times.
        const Qt::MouseButtons buttons =
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, scene, scene, global, Qt::LeftButton, buttons, Qt::NoModifier,
                          QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(&window, &event);
    }
    // Runs what the handlers have queued before the caller looks at the result.
    QCoreApplication::processEvents();
}

QString UiShotInput::pressChord(QQuickWindow &window, const QString &chord)
{
    // All names are read before the first event goes out, so "ctrl+foo" sends nothing and leaves
    // no key held.
    QList<Key> keys;
    for (const QString &name : chord.split(QLatin1Char('+'))) {
        const std::optional<Key> key = keyNamed(name);
        if (!key)
            return name;
        keys.append(*key);
    }
    Qt::KeyboardModifiers held;
    for (const Key &key : std::as_const(keys)) {
        // Added before sending, so the press of Ctrl itself already carries Ctrl.
        held |= key.modifier;
        send(window, QEvent::KeyPress, key.key, held);
    }
    for (auto key = keys.crbegin(); key != keys.crend(); ++key) {
        send(window, QEvent::KeyRelease, key->key, held);
        // Taken away after sending: for "ctrl+k", K and then Ctrl are both released with Ctrl
        // still set.
        held &= ~Qt::KeyboardModifiers(key->modifier);
    }
    return {};
}

QString UiShotInput::pressChords(QQuickWindow &window, const QString &chords)
{
    if (chords.isEmpty())
        return {};
    for (const QString &chord : chords.split(QLatin1Char(','))) {
        if (const QString unknown = pressChord(window, chord); !unknown.isEmpty())
            return unknown;
    }
    return {};
}
