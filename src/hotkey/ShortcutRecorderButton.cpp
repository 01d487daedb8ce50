/*
 * Runs a recording as an event filter on the whole application. handleKeyPress() ignores, refuses,
 * stops or passes the result to finish(), which stores it and then stops. startRecording() and
 * endRecording() are a pair: the filter, the recording flag and the suspended grabs are switched
 * together. The idle title is derived from the stored shortcut, and changes from outside go
 * through refreshTitleWhenIdle() so they cannot overwrite the recording prompt. The services are
 * held in QPointers, so each may be absent or disappear.
 */
#include "hotkey/ShortcutRecorderButton.h"

#include "hotkey/ShortcutDisplay.h"
#include "support/LocalizationManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The system's own texts; they stay German in every language.
const QString idleTitle = QStringLiteral("Shortcut aufnehmen");
const QString recordingTitle = QStringLiteral("Tasten drücken");

constexpr qreal clickTolerance = 3;
// Shift is left out because it does not make a combination by itself: Shift+T is refused,
// Ctrl+Shift+T can pass.
constexpr Qt::KeyboardModifiers combiningModifiers =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

ShortcutRecorderButton::ShortcutRecorderButton(QObject *parent) : QObject(parent)
{
    LocalizationManager &localization = LocalizationManager::shared();
    connect(&localization, &LocalizationManager::languageChanged, this,
            &ShortcutRecorderButton::refreshTitleWhenIdle);
    connect(&localization, &LocalizationManager::bundleChanged, this,
            &ShortcutRecorderButton::refreshTitleWhenIdle);
    // Neither library nor name is set yet, so this gives the idle title.
    refreshTitle();
}

ShortcutRecorderButton::ShortcutRecorderButton(GlobalShortcuts &shortcuts,
                                               KeyEquivalentRegistry *keyEquivalents,
                                               Beeper *beeper, QObject *parent)
    : ShortcutRecorderButton(parent)
{
    setShortcuts(&shortcuts);
    setKeyEquivalents(keyEquivalents);
    setBeeper(beeper);
}

ShortcutRecorderButton::~ShortcutRecorderButton()
{
    // Uses endRecording() rather than stopRecording(): the grabs come back and the filter goes,
    // but no signal leaves an object under destruction.
    if (m_recording)
        endRecording();
}

void ShortcutRecorderButton::configure(const QString &name, ControlSize size,
                                       ChangeCallback onChange)
{
    m_onChange = std::move(onChange);
    setControlSize(size);
    setName(name);
    // setName() refreshes only when the name differs; this covers a call with the same name.
    refreshTitleWhenIdle();
}

void ShortcutRecorderButton::setShortcuts(GlobalShortcuts *shortcuts)
{
    if (m_shortcuts == shortcuts)
        return;
    // Cuts the old library off, so its changes no longer reach this title. Before the first
    // connection this does nothing.
    disconnect(m_shortcutChanges);
    m_shortcuts = shortcuts;
    if (shortcuts) {
        m_shortcutChanges = connect(shortcuts, &GlobalShortcuts::shortcutChanged, this,
                                    [this](const QString &name) {
                                        // Compares with the name at the time of the signal, so
                                        // setName() needs no new connection.
                                        if (name == m_name)
                                            refreshTitleWhenIdle();
                                    });
    }
    Q_EMIT servicesChanged();
    refreshTitleWhenIdle();
}

void ShortcutRecorderButton::setKeyEquivalents(KeyEquivalentRegistry *keyEquivalents)
{
    if (m_keyEquivalents == keyEquivalents)
        return;
    m_keyEquivalents = keyEquivalents;
    Q_EMIT servicesChanged();
}

void ShortcutRecorderButton::setBeeper(Beeper *beeper)
{
    if (m_beeper == beeper)
        return;
    m_beeper = beeper;
    Q_EMIT servicesChanged();
}

void ShortcutRecorderButton::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    refreshTitleWhenIdle();
}

void ShortcutRecorderButton::setControlSize(ControlSize size)
{
    if (m_controlSize == size)
        return;
    m_controlSize = size;
    Q_EMIT controlSizeChanged();
}

int ShortcutRecorderButton::fontPixelSize() const
{
    return m_controlSize == ControlSize::Large ? 15 : 13;
}

void ShortcutRecorderButton::setBounds(const QRectF &bounds)
{
    if (m_bounds == bounds)
        return;
    m_bounds = bounds;
    Q_EMIT boundsChanged();
}

void ShortcutRecorderButton::startRecording()
{
    if (m_recording)
        return;
    // Set before the title changes, so receivers of titleChanged() already see a running
    // recording.
    m_recording = true;
    setTitle(recordingTitle);
    // While our grabs hold them, X11 would hand our own combinations to the grab instead of the
    // focused window: re-recording the dictation shortcut would start a dictation.
    if (m_shortcuts) {
        // Remembered apart from m_shortcuts: if setShortcuts() swaps the library during a
        // recording, the one that was suspended is still the one resumed.
        m_suspended = m_shortcuts;
        m_suspended->suspendGrabs();
    }
    // Installed last, it runs before every earlier filter (the settings command's among them).
    QCoreApplication::instance()->installEventFilter(this);
    Q_EMIT recordingChanged();
}

void ShortcutRecorderButton::stopRecording()
{
    if (m_recording) {
        endRecording();
        Q_EMIT recordingChanged();
    }
    refreshTitle();
}

void ShortcutRecorderButton::endRecording()
{
    // The recorder may be destroyed after the application object, when instance() is null.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    m_recording = false;
    if (m_suspended)
        m_suspended->resumeGrabs();
    m_suspended.clear();
}

bool ShortcutRecorderButton::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, the key goes on as a key press (to this filter) instead of firing a shortcut
        // of the application.
        event->accept();
        return true;
    case QEvent::KeyPress:
        handleKeyPress(*static_cast<QKeyEvent *>(event));
        return true;
    case QEvent::MouseButtonPress:
        // A window passes the press on to its items; it is seen once, at the window.
        if (watched->isWindowType())
            handleMousePress(*static_cast<QMouseEvent *>(event));
        return false;
    // Key releases end up here and go on to their target; only presses and shortcut overrides are
    // consumed.
    default:
        return false;
    }
}

void ShortcutRecorderButton::handleKeyPress(const QKeyEvent &event)
{
    const int key = event.key();
    // X11 reports a modifier going down as a key press of its own; every combination starts
    // with one.
    if (KeyboardShortcut::isModifierOrLockKey(key))
        return;
    if (key == Qt::Key_Escape) {
        stopRecording();
        return;
    }
    // Dropping the keypad flag lets the keypad's Delete count as unmodified below.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & KeyboardShortcut::relevantModifiers;
    const bool clearing =
            (key == Qt::Key_Backspace || key == Qt::Key_Delete) && modifiers == Qt::NoModifier;
    // Must come before the test for combining modifiers, which would refuse a bare Delete.
    // Ctrl+BackSpace is not clearing and is judged like any other combination.
    if (clearing) {
        finish(std::nullopt);
        return;
    }
    std::optional<KeyboardShortcut> shortcut;
    if (modifiers & combiningModifiers)
        shortcut = KeyboardShortcut::fromKeyPress(key, modifiers);
    // For Shift+T the optional is still empty, so the beep comes without asking isTaken(). The
    // recording stays on for another try.
    if (!shortcut || isTaken(*shortcut)) {
        if (m_beeper)
            m_beeper->beep();
        return;
    }
    finish(shortcut);
}

bool ShortcutRecorderButton::isTaken(const KeyboardShortcut &shortcut) const
{
    if (m_keyEquivalents && m_keyEquivalents->contains(shortcut))
        return true;
    if (!m_shortcuts)
        return false;
    // Without an X server (unavailable) nothing can be told: no clash.
    const Status<ShortcutError> available = m_shortcuts->checkAvailable(shortcut);
    // Only a grab held elsewhere counts as taken. A key that is missing from the keyboard or
    // unsupported passes, and finish() stores it.
    return !available
            && available.error().errorCase() == ShortcutError::Case::heldByOtherApplication;
}

void ShortcutRecorderButton::finish(const std::optional<KeyboardShortcut> &result)
{
    // Without a library or a name nothing is stored and no callback runs, but the recording still
    // stops.
    if (m_shortcuts && !m_name.isEmpty()) {
        // A combination that cannot be grabbed stays assigned; the library reports it itself.
        const Status<ShortcutError> stored = m_shortcuts->setShortcut(m_name, result);
        Q_UNUSED(stored);
        // During a recording the library's change signal leaves the title alone, so it is
        // refreshed here, before the callback and shortcutStored() can read it.
        refreshTitle();
        // The callback or a receiver may take this recorder away.
        const QPointer<ShortcutRecorderButton> alive(this);
        // Runs a copy, because the callback may call configure() or delete this recorder, which
        // would destroy the function while it executes.
        if (const ChangeCallback onChange = m_onChange)
            onChange();
        if (!alive)
            return;
        Q_EMIT shortcutStored();
        if (!alive)
            return;
    }
    // Until here the filter is installed and the grabs are suspended, also while the callback
    // runs. If a receiver has already stopped the recording, this only refreshes the title.
    stopRecording();
}

void ShortcutRecorderButton::handleMousePress(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton && event.button() != Qt::RightButton)
        return;
    // Bounds from x = 100 to 180 tolerate presses from 97 to 183. Bounds never set become a 6 by 6
    // square around the global origin, so a press almost anywhere stops the recording.
    const QRectF tolerated =
            m_bounds.adjusted(-clickTolerance, -clickTolerance, clickTolerance, clickTolerance);
    if (!tolerated.contains(event.globalPosition()))
        stopRecording();
}

void ShortcutRecorderButton::refreshTitle()
{
    const std::optional<KeyboardShortcut> shortcut =
            m_shortcuts && !m_name.isEmpty() ? m_shortcuts->shortcut(m_name) : std::nullopt;
    // An unassigned name, an empty name and a missing library all show the idle title.
    setTitle(shortcut ? ShortcutDisplay::title(*shortcut) : idleTitle);
}

void ShortcutRecorderButton::refreshTitleWhenIdle()
{
    if (!m_recording)
        refreshTitle();
}

void ShortcutRecorderButton::setTitle(const QString &title)
{
    // Keeps titleChanged() to real changes, as several paths refresh the title more than once.
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}
