#include "platform/atspi/AtspiFocusedInputHost.h"

#include "core/desktop/ClaudeCodeDetector.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/atspi/AtspiClient.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/ClipboardChangeCounter.h"
#include "platform/x11/XTestKeyboard.h"

#include <QClipboard>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

#include <atomic>
#include <chrono>

namespace {

std::atomic<bool> promptRequested{false};

} // namespace

AtspiFocusedInputHost::AtspiFocusedInputHost(
        std::shared_ptr<const ActiveApplicationReading> activeApp)
    : m_activeApp(std::move(activeApp)), m_clipboard(QGuiApplication::clipboard())
{
    ClipboardChangeCounter::shared(); // counting starts now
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

void AtspiFocusedInputHost::requestAccessibilityPromptOnce()
{
    if (promptRequested.exchange(true))
        return;
    AccessibilityBus::enable();
}

QCoro::Task<bool> AtspiFocusedInputHost::injectViaAccessibility(QString text)
{
    const qint32 processId = m_activeApp->current().processIdentifier;
    const std::optional<AtspiObject> element =
            co_await AtspiClient::shared().focusedElement(processId);
    if (!element)
        co_return false;
    co_return co_await AtspiClient::shared().replaceSelection(*element, text);
}

QCoro::Task<bool> AtspiFocusedInputHost::replaceSelectedTextViaAccessibility(QString text)
{
    if (!isAccessibilityTrusted())
        co_return false;
    co_return co_await injectViaAccessibility(text);
}

QCoro::Task<std::optional<QString>> AtspiFocusedInputHost::selectedText()
{
    if (isAccessibilityTrusted()) {
        const qint32 processId = m_activeApp->current().processIdentifier;
        if (const std::optional<AtspiObject> element =
                    co_await AtspiClient::shared().focusedElement(processId)) {
            if (std::optional<QString> selected =
                        co_await AtspiClient::shared().selectedText(*element))
                co_return selected;
        }
    }
    co_return co_await copySelectionViaClipboard();
}

QCoro::Task<std::optional<QString>> AtspiFocusedInputHost::copySelectionViaClipboard()
{
    const ClipboardContents saved = Clipboard::contents(m_clipboard);
    // Emptied by owning it with nothing: giving it up (clear()) would be reported back to us later
    // as somebody else's change and end the wait before the copy arrived.
    m_clipboard->setMimeData(new QMimeData, QClipboard::Clipboard);
    const ClipboardChangeCounter &counter = ClipboardChangeCounter::shared();
    const quint64 changeCount = counter.count();
    XTestKeyboard::send(isTerminalInFront() ? XTestKeyboard::Shortcut::terminalCopy
                                            : XTestKeyboard::Shortcut::copy);

    // The copy arrives as a clipboard change through the event loop, which runs while we wait.
    QElapsedTimer waited;
    waited.start();
    while (counter.count() == changeCount && !waited.hasExpired(copyWaitMs))
        co_await QCoro::sleepFor(std::chrono::milliseconds(copyPollMs));

    const QString copied =
            counter.count() == changeCount ? QString() : m_clipboard->text(QClipboard::Clipboard);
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

void AtspiFocusedInputHost::sendPasteKeystroke()
{
    XTestKeyboard::send(isTerminalInFront() ? XTestKeyboard::Shortcut::terminalPaste
                                            : XTestKeyboard::Shortcut::paste);
}

quint64 AtspiFocusedInputHost::clipboardChangeCount() const
{
    return ClipboardChangeCounter::shared().count();
}

void AtspiFocusedInputHost::restoreClipboard(const ClipboardContents &saved,
                                             quint64 ifChangeCountEquals)
{
    if (ClipboardChangeCounter::shared().count() != ifChangeCountEquals)
        return;
    Clipboard::write(saved, m_clipboard);
}

bool AtspiFocusedInputHost::isTerminalInFront() const
{
    const std::optional<QString> bundle = m_activeApp->current().bundleIdentifier;
    return bundle && ClaudeCodeDetector::terminalBundleIDs().contains(*bundle);
}
