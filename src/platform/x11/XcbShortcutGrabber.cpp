/*
 * Grabs global shortcuts on the root window and reports when they are pressed and released. grab()
 * turns a shortcut into keycodes and modifier masks with the keymap from readKeymap(), and asks
 * the server for each combination. Key events are matched against m_grabs and remembered in
 * m_heldKeys, so that auto-repeat does not signal again. A keymap change queues refreshKeymap(),
 * which drops the grabs if one of them would now differ and leaves it to the receivers of
 * keymapChanged() to call grab() again.
 */
#include "platform/x11/XcbShortcutGrabber.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbKeySymbols.h"
#include "support/Logging.h"

#include <xcb/xcb_keysyms.h>
// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace {

Q_LOGGING_CATEGORY(lcHotkey, "Vexlo.hotkey")

template<typename Reply>
struct FreeReply
{
    // xcb allocates replies with malloc(), so they need free() rather than delete.
    void operator()(Reply *reply) const { std::free(reply); }
};
template<typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply<Reply>>;

// Fallbacks for a keymap that shows no Alt or Super key on Mod1 to Mod5; these are their customary
// places.
constexpr uint16_t defaultAltMask = XCB_MOD_MASK_1;
constexpr uint16_t defaultSuperMask = XCB_MOD_MASK_4;

} // namespace

XcbShortcutGrabber::XcbShortcutGrabber(AutoRepeat autoRepeat, QObject *parent)
    : ShortcutGrabber(parent), m_connection(std::make_unique<XcbConnection>())
{
    if (!m_connection->isValid())
        return;
    m_connection->setEventHandler(
            [this](const xcb_generic_event_t *event, const xcb_generic_event_t *next) {
                handleEvent(event, next);
            });
    // Goes before readKeymap(): change events are selected first, so a change during the reading
    // is still announced.
    setUpKeyboardExtension(autoRepeat);
    readKeymap();
    m_connection->flush();
}

XcbShortcutGrabber::~XcbShortcutGrabber()
{
    if (m_connection->isValid()) {
        for (const Grab &grab : std::as_const(m_grabs))
            ungrabKeys(grab);
        m_connection->flush();
    }
    // Outside the test above, as the symbol table must be freed even when the connection has
    // broken.
    releaseKeymap();
}

bool XcbShortcutGrabber::isConnected() const
{
    return m_connection->isValid();
}

void XcbShortcutGrabber::setUpKeyboardExtension(AutoRepeat autoRepeat)
{
    xcb_connection_t *connection = m_connection->get();
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_xkb_id);
    ReplyPointer<xcb_xkb_use_extension_reply_t> use;
    if (extension && extension->present) {
        // The server accepts other XKB requests from a client only after this one.
        use.reset(xcb_xkb_use_extension_reply(
                connection,
                xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
                nullptr));
    }
    if (!use || !use->supported) {
        Log::warning(lcHotkey,
                     QStringLiteral("The X server has no XKB extension: held shortcut keys are "
                                    "told apart from auto-repeat by their event times"));
        return;
    }
    // XKB sends all its event kinds under this one code. handleEvent() takes 0 as "no XKB", which
    // cannot clash because extension events start at 64.
    m_xkbFirstEvent = extension->first_event;

    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // The request names the bit to change (flag) and its new value (wanted), so a wanted of 0
    // switches the flag off.
    const uint32_t wanted = autoRepeat == AutoRepeat::detectable ? flag : 0;
    ReplyPointer<xcb_xkb_per_client_flags_reply_t> flags(xcb_xkb_per_client_flags_reply(
            connection,
            xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, wanted, 0, 0, 0),
            nullptr));
    // The reply tells the value now in force, which decides whether handleKeyRelease() has to
    // recognise repeats itself.
    m_detectableAutoRepeat = flags && (flags->value & flag);
    if (wanted && !m_detectableAutoRepeat) {
        Log::warning(lcHotkey,
                     QStringLiteral("The X server refused detectable auto-repeat: held shortcut "
                                    "keys are told apart from auto-repeat by their event times"));
    }

    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const uint16_t mapParts =
            XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, mapParts,
                          mapParts, nullptr);
}

void XcbShortcutGrabber::readKeymap()
{
    xcb_connection_t *connection = m_connection->get();
    // Overwrites the pointer, so an earlier table must have gone through releaseKeymap() first.
    m_keySymbols = xcb_key_symbols_alloc(connection);
    // Zero means "not found": modifierMask() then uses its fallbacks for Alt and Super, and
    // lockVariants() leaves NumLock out.
    m_altMask = 0;
    m_superMask = 0;
    m_numLockMask = 0;

    ReplyPointer<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
            connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!mapping || !m_keySymbols)
        return;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    // Shift, Lock and Control are fixed; Alt, Super and NumLock sit on one of Mod1 to Mod5.
    for (int modifier = 3; modifier < 8; ++modifier) {
        const auto mask = uint16_t(1u << modifier);
        for (int index = 0; index < perModifier; ++index) {
            // The reply is a table of eight rows, one for each modifier, with perModifier keycodes
            // in a row. With 4 in a row, Mod1 (modifier 3) starts at index 12 and has the mask 1
            // << 3 = 8. Unused places hold 0.
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + index];
            if (keycode == 0)
                continue;
            // Four columns cover two layouts with and without Shift, so a modifier symbol on a
            // shifted level is found as well.
            for (int column = 0; column < 4; ++column) {
                const xcb_keysym_t keysym =
                        xcb_key_symbols_get_keysym(m_keySymbols, keycode, column);
                // The first modifier that holds the symbol wins: with Super on both Mod4 and Mod5,
                // Mod4 is kept.
                if (!m_altMask
                    && (keysym == XcbKeySymbols::altLeft || keysym == XcbKeySymbols::altRight))
                    m_altMask = mask;
                if (!m_superMask
                    && (keysym == XcbKeySymbols::superLeft || keysym == XcbKeySymbols::superRight))
                    m_superMask = mask;
                if (!m_numLockMask && keysym == XcbKeySymbols::numLock)
                    m_numLockMask = mask;
            }
        }
    }
}

void XcbShortcutGrabber::releaseKeymap()
{
    if (m_keySymbols) {
        xcb_key_symbols_free(m_keySymbols);
        m_keySymbols = nullptr;
    }
}

void XcbShortcutGrabber::scheduleKeymapRefresh()
{
    // A change arrives as several notifications; one refresh serves them all.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // Queued rather than called directly, so the event being handled is finished with the keymap
    // and grabs it arrived under.
    QMetaObject::invokeMethod(this, &XcbShortcutGrabber::refreshKeymap, Qt::QueuedConnection);
}

void XcbShortcutGrabber::refreshKeymap()
{
    // Cleared first, so a notification that comes in from here on schedules another refresh.
    m_refreshPending = false;
    if (!isConnected())
        return;
    releaseKeymap();
    readKeymap();
    // A switch between keyboards announces a new keymap that is often the same one.
    bool changed = false;
    for (const Grab &grab : std::as_const(m_grabs)) {
        const Grab now = grabFor(grab.shortcut);
        // The modifier mask needs no comparison of its own, as it is the first entry of the
        // variants.
        changed = changed || now.keycodes != grab.keycodes || now.variants != grab.variants;
    }
    if (changed) {
        // Uses the keycodes and variants stored in each Grab: the new keymap could no longer tell
        // what was grabbed under the old one.
        for (const Grab &grab : std::as_const(m_grabs))
            ungrabKeys(grab);
        // m_heldKeys stays as it is, so a key held during the change can still report its release.
        m_grabs.clear();
        m_connection->flush();
        Log::debug(lcHotkey,
                   QStringLiteral("Keyboard mapping changed; grabbing the shortcuts again"));
    }
    // Also unchanged grabs are asked for again: a key missing before may be there now.
    Q_EMIT keymapChanged();
}

// Works out what the shortcut means under the current keymap and sends nothing. grab() requests
// the result, while refreshKeymap() only compares it.
XcbShortcutGrabber::Grab XcbShortcutGrabber::grabFor(const KeyboardShortcut &shortcut) const
{
    Grab grab;
    grab.shortcut = shortcut;
    grab.keycodes = keycodesFor(shortcut.key());
    grab.modifiers = modifierMask(shortcut.modifiers());
    grab.variants = lockVariants(grab.modifiers);
    return grab;
}

QList<xcb_keycode_t> XcbShortcutGrabber::keycodesFor(Qt::Key key) const
{
    QList<xcb_keycode_t> result;
    const xcb_keysym_t keysym = XcbKeySymbols::fromQtKey(key);
    if (!keysym || !m_keySymbols)
        return result;
    xcb_keycode_t *keycodes = xcb_key_symbols_get_keycode(m_keySymbols, keysym);
    if (!keycodes)
        return result;
    // A symbol can sit on several keys, and each of them has to be grabbed. Duplicates are dropped
    // so that no combination is requested twice.
    for (const xcb_keycode_t *keycode = keycodes; *keycode != XCB_NO_SYMBOL; ++keycode) {
        if (!result.contains(*keycode))
            result.append(*keycode);
    }
    std::free(keycodes);
    return result;
}

uint16_t XcbShortcutGrabber::modifierMask(Qt::KeyboardModifiers modifiers) const
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= m_altMask ? m_altMask : defaultAltMask;
    if (modifiers & Qt::MetaModifier)
        mask |= m_superMask ? m_superMask : defaultSuperMask;
    return mask;
}

QList<uint16_t> XcbShortcutGrabber::lockVariants(uint16_t modifiers) const
{
    // The server compares the modifier state exactly, so a grab for Ctrl alone would not fire with
    // CapsLock or NumLock on. Ctrl is 4 and Lock is 2; with NumLock on Mod2 (16) the variants are
    // 4, 6, 20 and 22.
    QList<uint16_t> variants{modifiers, uint16_t(modifiers | XCB_MOD_MASK_LOCK)};
    if (m_numLockMask) {
        variants << uint16_t(modifiers | m_numLockMask)
                 << uint16_t(modifiers | m_numLockMask | XCB_MOD_MASK_LOCK);
    }
    return variants;
}

Status<ShortcutError> XcbShortcutGrabber::grab(const KeyboardShortcut &shortcut)
{
    const auto failure = [](ShortcutError error) {
        return Status<ShortcutError>::failure(std::move(error));
    };
    const QString description = shortcut.description();
    if (!isConnected())
        return failure(ShortcutError::unavailable());
    // Asking again for a shortcut already held succeeds without a request, so a caller may repeat
    // its whole list after keymapChanged().
    for (const Grab &existing : std::as_const(m_grabs)) {
        if (existing.shortcut == shortcut)
            return {};
    }
    if (!shortcut.isValid() || !XcbKeySymbols::fromQtKey(shortcut.key()))
        return failure(ShortcutError::unsupportedKey(description));

    const Grab grab = grabFor(shortcut);
    if (grab.keycodes.isEmpty())
        return failure(ShortcutError::keyNotOnKeyboard(description));

    xcb_connection_t *connection = m_connection->get();
    // All requests go out before the first is checked, which saves waiting for each in turn. Two
    // keycodes with four variants make eight requests.
    QList<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t keycode : std::as_const(grab.keycodes)) {
        for (const uint16_t variant : std::as_const(grab.variants)) {
            // The asynchronous modes keep keyboard and pointer events flowing; a synchronous grab
            // would freeze them until released by a further request.
            cookies.append(xcb_grab_key_checked(connection, 1, m_connection->rootWindow(), variant,
                                                keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool taken = false;
    bool refused = false;
    // Runs through all cookies even after a failure, so that no error is left unread in xcb.
    for (const xcb_void_cookie_t cookie : std::as_const(cookies)) {
        const uint8_t error = m_connection->check(cookie);
        // The server answers with an access error when another client already holds the same key
        // and modifiers.
        taken = taken || error == XCB_ACCESS;
        refused = refused || (error != 0 && error != XCB_ACCESS);
    }
    if (taken || refused) {
        // All or nothing: a shortcut that works only with NumLock on would puzzle everyone.
        ungrabKeys(grab);
        m_connection->flush();
        // When both kinds of error occurred, the other application is reported, as that is
        // something the user can change.
        return failure(taken ? ShortcutError::heldByOtherApplication(description)
                             : ShortcutError::unsupportedKey(description));
    }
    m_grabs.append(grab);
    return {};
}

// Does nothing for a shortcut that is not grabbed. A key held at this moment stays in m_heldKeys,
// so its release is still signalled.
void XcbShortcutGrabber::ungrab(const KeyboardShortcut &shortcut)
{
    for (qsizetype index = 0; index < m_grabs.size(); ++index) {
        if (m_grabs.at(index).shortcut == shortcut) {
            ungrabKeys(m_grabs.takeAt(index));
            m_connection->flush();
            return;
        }
    }
}

void XcbShortcutGrabber::ungrabKeys(const Grab &grab)
{
    // Ungrabbing never touches another client's grab, so the whole set can go.
    for (const xcb_keycode_t keycode : grab.keycodes) {
        for (const uint16_t variant : grab.variants)
            xcb_ungrab_key(m_connection->get(), keycode, m_connection->rootWindow(), variant);
    }
}

void XcbShortcutGrabber::handleEvent(const xcb_generic_event_t *event,
                                     const xcb_generic_event_t *next)
{
    const uint8_t type = event->response_type & 0x7f;
    switch (type) {
    case XCB_KEY_PRESS:
        handleKeyPress(reinterpret_cast<const xcb_key_press_event_t *>(event));
        return;
    case XCB_KEY_RELEASE:
        handleKeyRelease(reinterpret_cast<const xcb_key_release_event_t *>(event), next);
        return;
    case XCB_MAPPING_NOTIFY: {
        const auto *mapping = reinterpret_cast<const xcb_mapping_notify_event_t *>(event);
        // A new order of the mouse buttons moves no keys; keyboard and modifier changes both need
        // a refresh.
        if (mapping->request != XCB_MAPPING_POINTER)
            scheduleKeymapRefresh();
        return;
    }
    default:
        break;
    }
    if (m_xkbFirstEvent && type == m_xkbFirstEvent) {
        // Every XKB event carries its own kind in the second byte.
        const uint8_t xkbType = reinterpret_cast<const uint8_t *>(event)[1];
        if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
            scheduleKeymapRefresh();
    }
}

void XcbShortcutGrabber::handleKeyPress(const xcb_key_press_event_t *event)
{
    // A key that is down already: auto-repeat.
    if (m_heldKeys.contains(event->detail))
        return;
    // The state also carries lock and mouse button bits, which this mask leaves out. Ctrl with
    // NumLock on Mod2 arrives as 4 + 16 = 20 and is compared as 4, the value stored in
    // grab.modifiers.
    const uint16_t relevant = modifierMask(KeyboardShortcut::relevantModifiers);
    const uint16_t state = event->state & relevant;
    for (const Grab &grab : std::as_const(m_grabs)) {
        if (grab.modifiers == state && grab.keycodes.contains(event->detail)) {
            // Entered before the signal, so a repeat that arrives while a slot runs is already
            // ignored. The shortcut is stored along with the keycode for the release to report.
            m_heldKeys.insert(event->detail, grab.shortcut);
            Q_EMIT pressed(grab.shortcut);
            return;
        }
    }
}

void XcbShortcutGrabber::handleKeyRelease(const xcb_key_release_event_t *event,
                                          const xcb_generic_event_t *next)
{
    // Without detectable auto-repeat a held key sends a release and a press with one timestamp.
    if (!m_detectableAutoRepeat && next && (next->response_type & 0x7f) == XCB_KEY_PRESS) {
        const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(next);
        // Keycode 55 released and pressed at time 9000 is a repeat: the release is dropped here,
        // and handleKeyPress() drops the press because 55 is still in m_heldKeys. A press with a
        // later time is a real second press.
        if (press->detail == event->detail && press->time == event->time)
            return;
    }
    // Looked up by keycode alone: the user may let go of Ctrl before the key, and the modifiers of
    // the release would then no longer match.
    const auto held = m_heldKeys.find(event->detail);
    if (held == m_heldKeys.end())
        return;
    // Copied because erasing destroys the stored value, and erased before the signal so that slots
    // find the key up.
    const KeyboardShortcut shortcut = held.value();
    m_heldKeys.erase(held);
    Q_EMIT released(shortcut);
}
