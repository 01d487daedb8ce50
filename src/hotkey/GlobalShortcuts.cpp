/*
 * Keeps the grabbed combinations in step with what the settings assign to the declared names.
 * Declarations, setting changes, keymap changes and the end of a suspension lead to synchronise(),
 * which compares wanted with held combinations and records an error per name. Key events come back
 * from the grabber as combinations and are resolved to names, whose handlers then run. Names may
 * share a combination: it is grabbed once and serves them all.
 */
#include "hotkey/GlobalShortcuts.h"

#include "hotkey/ShortcutGrabber.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"

namespace {

Q_LOGGING_CATEGORY(lcHotkey, "Vexlo.hotkey")

const QString settingsPrefix = QStringLiteral("shortcut_");

} // namespace

GlobalShortcuts::GlobalShortcuts(SettingsStore &settings, ShortcutGrabber &grabber, QObject *parent)
    : QObject(parent), m_settings(settings), m_grabber(grabber)
{
    connect(&m_settings, &SettingsStore::changed, this, &GlobalShortcuts::handleSettingChanged);
    connect(&m_grabber, &ShortcutGrabber::pressed, this, &GlobalShortcuts::handlePressed);
    connect(&m_grabber, &ShortcutGrabber::released, this, &GlobalShortcuts::handleReleased);
    connect(&m_grabber, &ShortcutGrabber::keymapChanged, this, [this] {
        // With the list emptied, synchronise() grabs every wanted combination anew instead of
        // skipping it as held.
        m_grabbed.clear();
        synchronise();
    });
}

GlobalShortcuts::~GlobalShortcuts()
{
    // The grabber is used here, so it must outlive this object.
    for (const KeyboardShortcut &shortcut : std::as_const(m_grabbed))
        m_grabber.ungrab(shortcut);
}

QString GlobalShortcuts::settingsKey(const QString &name)
{
    return settingsPrefix + name;
}

// Creates the entry on first use, so handlers can be registered before the name is declared.
// Adding another name may invalidate the reference.
GlobalShortcuts::Entry &GlobalShortcuts::entry(const QString &name)
{
    // Checked before operator[] inserts the entry, so a name joins m_order once; the hash itself
    // keeps no order.
    if (!m_entries.contains(name))
        m_order.append(name);
    return m_entries[name];
}

void GlobalShortcuts::declare(const QString &name, const KeyboardShortcut &defaultShortcut)
{
    Entry &declared = entry(name);
    declared.defaultShortcut = defaultShortcut;
    // Must be set before synchronise(), which looks only at declared names.
    declared.declared = true;
    synchronise();
}

QStringList GlobalShortcuts::names() const
{
    QStringList declared;
    for (const QString &name : m_order) {
        if (m_entries.value(name).declared)
            declared.append(name);
    }
    return declared;
}

KeyboardShortcut GlobalShortcuts::defaultShortcut(const QString &name) const
{
    return m_entries.value(name).defaultShortcut;
}

std::optional<KeyboardShortcut> GlobalShortcuts::shortcut(const QString &name) const
{
    const QString key = settingsKey(name);
    // A stored empty text means cleared and gives none, while a missing value falls through to the
    // default.
    if (m_settings.hasStoredValue(key)) {
        const QString stored = m_settings.storedValue(key).toString();
        if (stored.isEmpty())
            return std::nullopt;
        if (const auto parsed = KeyboardShortcut::fromStorageText(stored))
            return parsed;
        // An unreadable value counts as no choice of the user's.
    }
    const KeyboardShortcut fallback = defaultShortcut(name);
    if (!fallback.isValid())
        return std::nullopt;
    return fallback;
}

QString GlobalShortcuts::description(const QString &name) const
{
    const auto current = shortcut(name);
    return current ? current->description() : QString();
}

Status<ShortcutError> GlobalShortcuts::setShortcut(const QString &name,
                                                   const std::optional<KeyboardShortcut> &shortcut)
{
    // The entry must exist before the store is written, because handleSettingChanged() ignores
    // unknown names.
    entry(name);
    // An invalid combination is stored like a cleared one, as empty text.
    const bool usable = shortcut && shortcut->isValid();
    // The store's change signal re-binds the handlers.
    m_settings.setValue(settingsKey(name), usable ? shortcut->storageText() : QString());
    if (grabsSuspended())
        return {};
    // Reads what synchronise() recorded during the store's change signal, so that signal has to be
    // delivered before setValue() returns.
    if (const auto error = registrationError(name))
        return Status<ShortcutError>::failure(*error);
    return {};
}

void GlobalShortcuts::resetToDefault(const QString &name)
{
    m_settings.remove(settingsKey(name));
}

std::optional<ShortcutError> GlobalShortcuts::registrationError(const QString &name) const
{
    return m_entries.value(name).error;
}

Status<ShortcutError> GlobalShortcuts::checkAvailable(const KeyboardShortcut &shortcut)
{
    // Our own grab answers the question; probing it would end with an ungrab and silence the
    // shortcut.
    if (m_grabbed.contains(shortcut))
        return {};
    const Status<ShortcutError> status = m_grabber.grab(shortcut);
    if (status)
        m_grabber.ungrab(shortcut);
    return status;
}

void GlobalShortcuts::suspendGrabs()
{
    if (m_suspensions++ > 0)
        return;
    for (const KeyboardShortcut &shortcut : std::as_const(m_grabbed))
        m_grabber.ungrab(shortcut);
    m_grabbed.clear();
}

void GlobalShortcuts::resumeGrabs()
{
    // An unmatched call is ignored, so the count stays at zero or above. After two suspensions the
    // first resume goes from 2 to 1 and returns, the second reaches 0 and grabs again.
    if (m_suspensions == 0 || --m_suspensions > 0)
        return;
    synchronise();
}

void GlobalShortcuts::onKeyDown(const QString &name, Handler handler)
{
    entry(name).keyDownHandlers.append(std::move(handler));
}

void GlobalShortcuts::onKeyUp(const QString &name, Handler handler)
{
    entry(name).keyUpHandlers.append(std::move(handler));
}

void GlobalShortcuts::synchronise()
{
    // The errors stay as they were until the grabs come back.
    if (grabsSuspended())
        return;
    const QStringList declared = names();
    QList<KeyboardShortcut> wanted;
    for (const QString &name : declared) {
        const auto current = shortcut(name);
        if (current && !wanted.contains(*current))
            wanted.append(*current);
    }

    // Runs backwards because takeAt() shifts the later elements; the indexes still to be visited
    // stay correct.
    for (qsizetype index = m_grabbed.size() - 1; index >= 0; --index) {
        if (!wanted.contains(m_grabbed.at(index)))
            m_grabber.ungrab(m_grabbed.takeAt(index));
    }
    // Keyed by combination, so that one failed grab marks every name sharing it.
    QHash<KeyboardShortcut, ShortcutError> failures;
    for (const KeyboardShortcut &shortcut : std::as_const(wanted)) {
        if (m_grabbed.contains(shortcut))
            continue;
        const Status<ShortcutError> status = m_grabber.grab(shortcut);
        if (status)
            m_grabbed.append(shortcut);
        else
            failures.insert(shortcut, status.error());
    }

    for (const QString &name : declared) {
        const auto current = shortcut(name);
        std::optional<ShortcutError> error;
        if (current) {
            if (const auto failure = failures.constFind(*current); failure != failures.cend())
                error = failure.value();
        }
        Entry &changed = m_entries[name];
        // An unchanged error is neither logged nor signalled again, however often the grab is
        // retried.
        if (changed.error == error)
            continue;
        changed.error = error;
        // Without a display every name fails alike; the grabber says so once.
        if (error && error->errorCase() != ShortcutError::Case::unavailable) {
            Log::warning(lcHotkey,
                         QStringLiteral("Shortcut \"%1\" stays inactive: %2")
                                 .arg(name, error->developerText()));
        }
        Q_EMIT registrationErrorChanged(name);
    }
}

void GlobalShortcuts::handleSettingChanged(const QString &key)
{
    if (!key.startsWith(settingsPrefix))
        return;
    // "shortcut_readSelection" gives "readSelection".
    const QString name = key.mid(settingsPrefix.size());
    if (!m_entries.contains(name))
        return;
    // Runs before the signal, so receivers already find the new registration error.
    synchronise();
    Q_EMIT shortcutChanged(name);
}

void GlobalShortcuts::handlePressed(const KeyboardShortcut &shortcut)
{
    QStringList receivers;
    QList<Handler> handlers;
    for (const QString &name : names()) {
        // A cleared name has no combination and compares unequal to any pressed one.
        if (this->shortcut(name) == shortcut) {
            receivers.append(name);
            handlers += m_entries.value(name).keyDownHandlers;
        }
    }
    // Stored before the handlers run, so a release processed during one of them finds its names.
    m_pressedNames.insert(shortcut, receivers);
    // Copies: a handler may change the registrations.
    for (const Handler &handler : std::as_const(handlers))
        handler();
}

void GlobalShortcuts::handleReleased(const KeyboardShortcut &shortcut)
{
    // Taking the names out means that a release without a recorded press runs nothing.
    const QStringList receivers = m_pressedNames.take(shortcut);
    QList<Handler> handlers;
    for (const QString &name : receivers)
        handlers += m_entries.value(name).keyUpHandlers;
    for (const Handler &handler : std::as_const(handlers))
        handler();
}
