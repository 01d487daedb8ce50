#pragma once

#include "hotkey/ShortcutGrabber.h"

#include <QHash>
#include <QList>

#include <xcb/xcb.h>

#include <memory>

class XcbConnection;
struct _XCBKeySymbols;

// Global shortcuts as passive key grabs on the root window, over a connection of our own.
//
// Each combination is grabbed for every keycode that produces its key and for every state of
// NumLock and CapsLock, so the lock keys change nothing. XKB detectable auto-repeat is switched on
// for the connection, and a press of a key that is already down is dropped in any case, so a held
// key gives one press. The release is matched by keycode alone: the modifiers may go up first.
// When the keyboard mapping changes, the grabs that no longer fit are dropped and keymapChanged()
// asks for new ones.
class XcbShortcutGrabber : public ShortcutGrabber
{
    Q_OBJECT
public:
    enum class AutoRepeat {
        // XKB reports a held key as repeated presses without releases (the normal case).
        detectable,
        // Repeated release/press pairs are recognised by their shared timestamp, as on a server
        // without XKB.
        fromEventTimes,
    };

    explicit XcbShortcutGrabber(QObject *parent = nullptr)
        : XcbShortcutGrabber(AutoRepeat::detectable, parent)
    { }
    explicit XcbShortcutGrabber(AutoRepeat autoRepeat, QObject *parent = nullptr);
    ~XcbShortcutGrabber() override;

    bool isConnected() const;
    bool hasDetectableAutoRepeat() const { return m_detectableAutoRepeat; }

    Status<ShortcutError> grab(const KeyboardShortcut &shortcut) override;
    void ungrab(const KeyboardShortcut &shortcut) override;

private:
    struct Grab
    {
        KeyboardShortcut shortcut;
        QList<xcb_keycode_t> keycodes;
        uint16_t modifiers = 0;
        QList<uint16_t> variants; // the modifier masks actually grabbed, lock states included
    };

    void setUpKeyboardExtension(AutoRepeat autoRepeat);
    void readKeymap();
    void releaseKeymap();
    void scheduleKeymapRefresh();
    void refreshKeymap();
    Grab grabFor(const KeyboardShortcut &shortcut) const;
    QList<xcb_keycode_t> keycodesFor(Qt::Key key) const;
    uint16_t modifierMask(Qt::KeyboardModifiers modifiers) const;
    QList<uint16_t> lockVariants(uint16_t modifiers) const;
    void ungrabKeys(const Grab &grab);

    void handleEvent(const xcb_generic_event_t *event, const xcb_generic_event_t *next);
    void handleKeyPress(const xcb_key_press_event_t *event);
    void handleKeyRelease(const xcb_key_release_event_t *event, const xcb_generic_event_t *next);

    std::unique_ptr<XcbConnection> m_connection;
    _XCBKeySymbols *m_keySymbols = nullptr;
    uint16_t m_altMask = 0;
    uint16_t m_superMask = 0;
    uint16_t m_numLockMask = 0;
    uint8_t m_xkbFirstEvent = 0;
    bool m_detectableAutoRepeat = false;
    bool m_refreshPending = false;
    QList<Grab> m_grabs;
    QHash<xcb_keycode_t, KeyboardShortcut> m_heldKeys;
};
