/*
 * Reads, writes and copies text in whichever application is in front, and offers callers the
 * clipboard steps a paste is built from. Accessible reads and writes first look up the focused
 * element by process id and then hand it to the client; a selection that cannot be read that way
 * is copied through the clipboard with a simulated keystroke. The change and fetch counters are
 * shared, so a caller notes a count before it acts and compares it later to learn whether the
 * clipboard was changed or asked for.
 */
#include "platform/atspi/AtspiFocusedInputHost.h"

#include "core/desktop/TextInjector.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/atspi/AtspiClient.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/ClipboardChangeCounter.h"
#include "platform/x11/ClipboardFetchMonitor.h"
#include "platform/x11/XTestKeyboard.h"

#include <QClipboard>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QMimeData>

#include <atomic>
#include <chrono>

namespace {

// Shared by the hosts of this process, so several of them together ask once.
std::atomic<bool> promptRequested{false};

} // namespace

AtspiFocusedInputHost::AtspiFocusedInputHost(
        std::shared_ptr<const ActiveApplicationReading> activeApp)
    : m_activeApp(std::move(activeApp)), m_clipboard(QGuiApplication::clipboard())
{
    // Counting starts now.
    ClipboardChangeCounter::shared();
    ClipboardFetchMonitor::shared();
}

bool AtspiFocusedInputHost::accessibilityPromptRequested()
{
    return promptRequested.load();
}

bool AtspiFocusedInputHost::isAccessibilityTrusted() const
{
    return AccessibilityBus::isEnabled();
}

std::optional<QString> AtspiFocusedInputHost::frontmostBundleIdentifier() const
{
    return m_activeApp->current().bundleIdentifier;
}

FrontWindow AtspiFocusedInputHost::frontWindow() const
{
    // One snapshot supplies both values; two readings could pair the window of one application
    // with the process of another.
    const ActiveApplicationSnapshot snapshot = m_activeApp->current();
    return {snapshot.windowIdentifier, snapshot.processIdentifier};
}

void AtspiFocusedInputHost::requestAccessibilityPromptOnce()
{
    // The exchange sets the flag and returns its old value in one step, so even of two
    // simultaneous calls just one goes on to enable the bus.
    if (promptRequested.exchange(true))
        return;
    AccessibilityBus::enable();
}

QCoro::Task<FocusedRole> AtspiFocusedInputHost::focusedRole()
{
    if (!isAccessibilityTrusted())
        co_return FocusedRole::unknown;
    // Read before the first suspension: the answer concerns the application in front now, even if
    // another one comes forward during the lookup.
    const qint32 processId = m_activeApp->current().processIdentifier;
    const std::optional<AtspiObject> element =
            co_await AtspiClient::shared().focusedElement(processId);
    if (!element)
        co_return FocusedRole::unknown;
    co_return co_await AtspiClient::shared().role(*element);
}

bool AtspiFocusedInputHost::commitToOwnFocusedInput(const QString &text)
{
    QObject *focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    // A focus object that does not take input-method text at the moment gets no commit, and the
    // caller learns from the false that nothing was inserted.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    if (!query.value(Qt::ImEnabled).toBool())
        return false;
    QInputMethodEvent commit;
    commit.setCommitString(text);
    // Delivery is synchronous, which is why the event may live on the stack.
    QCoreApplication::sendEvent(focus, &commit);
    return true;
}

QCoro::Task<AccessibleWrite> AtspiFocusedInputHost::injectViaAccessibility(QString text,
                                                                           FrontWindow target)
{
    const std::optional<AtspiObject> element =
            co_await AtspiClient::shared().focusedElement(target.processId);
    if (!element)
        co_return AccessibleWrite::refused;
    // The lookups suspend, and the user may switch windows meanwhile, so the front window is
    // compared again at write time. The lambda keeps `this`, so the host has to outlive the task.
    const auto stillInFront = [this, target] { return frontWindow() == target; };
    co_return co_await AtspiClient::shared().replaceSelection(*element, text, stillInFront);
}

QCoro::Task<AccessibleWrite> AtspiFocusedInputHost::replaceSelectedTextViaAccessibility(
        QString text, FrontWindow target)
{
    // injectViaAccessibility makes no such check itself.
    if (!isAccessibilityTrusted())
        co_return AccessibleWrite::refused;
    co_return co_await injectViaAccessibility(text, target);
}

QCoro::Task<std::optional<QString>> AtspiFocusedInputHost::selectedText()
{
    // Stays unknown without accessibility or a focused element; the terminal decision then has
    // just the application identifier to go by.
    FocusedRole role = FocusedRole::unknown;
    if (isAccessibilityTrusted()) {
        const qint32 processId = m_activeApp->current().processIdentifier;
        if (const std::optional<AtspiObject> element =
                    co_await AtspiClient::shared().focusedElement(processId)) {
            if (std::optional<QString> selected =
                        co_await AtspiClient::shared().selectedText(*element))
                co_return selected;
            // Asked after the selection came back as none, since the role matters for the copy
            // shortcut alone.
            role = co_await AtspiClient::shared().role(*element);
        }
    }
    co_return co_await copySelectionViaClipboard(role);
}

QCoro::Task<std::optional<QString>> AtspiFocusedInputHost::copySelectionViaClipboard(FocusedRole role)
{
    // Has to come before the emptying, or there would be nothing left to put back.
    const ClipboardContents saved = Clipboard::contents(m_clipboard);
    // Emptied by owning it with nothing: giving it up (clear()) would be reported back to us later
    // as somebody else's change and end the wait before the copy arrived.
    m_clipboard->setMimeData(new QMimeData, QClipboard::Clipboard);
    const ClipboardChangeCounter &counter = ClipboardChangeCounter::shared();
    // Read after the emptying, so that a count already raised by it does not pass for the copy.
    const quint64 changeCount = counter.count();
    // In a terminal Ctrl+C interrupts the job in front instead of copying.
    const bool terminal = TextInjector::mayBeTerminal(
            m_activeApp->current().bundleIdentifier.value_or(QString()), role);
    XTestKeyboard::send(terminal ? XTestKeyboard::Shortcut::terminalCopy
                                 : XTestKeyboard::Shortcut::copy);

    // The copy arrives as a clipboard change through the event loop, which runs while we wait.
    QElapsedTimer waited;
    waited.start();
    // At most about ten polls of 20 ms. Sleeping by co_await hands control back to the event loop;
    // a blocking sleep would keep the change from ever being seen.
    while (counter.count() == changeCount && !waited.hasExpired(copyWaitMs))
        co_await QCoro::sleepFor(std::chrono::milliseconds(copyPollMs));

    // A copy without text, such as an image, reads as empty too and ends as none.
    const QString copied =
            counter.count() == changeCount ? QString() : m_clipboard->text(QClipboard::Clipboard);
    // The user's contents return whether or not a copy arrived.
    Clipboard::write(saved, m_clipboard);
    if (copied.isEmpty())
        co_return std::nullopt;
    co_return copied;
}
ClipboardContents AtspiFocusedInputHost::clipboardContents() const
{
    return Clipboard::contents(m_clipboard);
}

void AtspiFocusedInputHost::writeConcealed(const QString &text)
{
    Clipboard::writeConcealed(text, m_clipboard);
}

void AtspiFocusedInputHost::sendPasteKeystroke(bool terminal)
{
    XTestKeyboard::send(terminal ? XTestKeyboard::Shortcut::terminalPaste
                                 : XTestKeyboard::Shortcut::paste);
}

quint64 AtspiFocusedInputHost::clipboardChangeCount() const
{
    return ClipboardChangeCounter::shared().count();
}

quint64 AtspiFocusedInputHost::clipboardFetchCount() const
{
    return ClipboardFetchMonitor::shared().count();
}

bool AtspiFocusedInputHost::clipboardFetchSettled(quint64 since) const
{
    const ClipboardFetchMonitor &monitor = ClipboardFetchMonitor::shared();
    // With `since` 4, a count of 5 and the last fetch 150 ms ago the answer is no; from 200 ms on
    // it is yes. A missing time counts as 0 and so as not settled.
    return monitor.count() > since && monitor.sinceLastFetch().value_or(0) >= fetchSettleMs;
}

void AtspiFocusedInputHost::restoreClipboard(const ClipboardContents &saved,
                                             quint64 ifChangeCountEquals)
{
    // A different count means something newer was put on the clipboard, which the saved contents
    // must not overwrite.
    if (ClipboardChangeCounter::shared().count() != ifChangeCountEquals)
        return;
    Clipboard::write(saved, m_clipboard);
}
