#include "core/desktop/TextInjector.h"

#include "core/desktop/ClaudeCodeDetector.h"
#include "support/CoroutineWaitList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>

// The clipboard contents an insertion will put back, while its restore is pending.
struct TextInjector::PendingRestore
{
    quint64 generation = 0; // counts insertions; a restore of an older one gives way
    bool active = false;
    ClipboardContents saved;
    quint64 changeCount = 0; // the clipboard's count right after our text went on it
    // Restores in the middle of a wait step. Any step's timer resumes them all; each looks again
    // and waits on as needed.
    CoroutineWaitList waiting;

    void restoreNow(FocusedInputHost &host)
    {
        active = false;
        host.restoreClipboard(saved, changeCount);
    }
};

// Lives as long as some copy of the injector. Waiting restores do not keep it: once every copy is
// gone the application is shutting down, and neither our text on the clipboard nor a coroutine
// still waiting on a timer should outlive it.
struct TextInjector::RestoreOwner
{
    RestoreOwner(std::shared_ptr<FocusedInputHost> host, std::shared_ptr<PendingRestore> pending)
        : host(std::move(host)), pending(std::move(pending))
    { }
    RestoreOwner(const RestoreOwner &) = delete;
    RestoreOwner &operator=(const RestoreOwner &) = delete;

    ~RestoreOwner()
    {
        // Without the application there is no clipboard to write to.
        if (pending->active && QCoreApplication::instance())
            pending->restoreNow(*host);
        pending->active = false;
        pending->waiting.resumeAll(); // each finds its restore done and ends
    }

    const std::shared_ptr<FocusedInputHost> host;
    const std::shared_ptr<PendingRestore> pending;
};

TextInjector::TextInjector(std::shared_ptr<FocusedInputHost> host)
    : m_host(std::move(host)), m_pending(std::make_shared<PendingRestore>()),
      m_owner(std::make_shared<RestoreOwner>(m_host, m_pending))
{ }

QCoro::Task<TextInjector::InjectionOutcome> TextInjector::inject(QString text) const
{
    // Copies: the injector may go before we finish.
    const TextInjector injector = *this;
    const std::shared_ptr<FocusedInputHost> host = m_host;

    // The window in front now is the one the caller checked: the text goes there or nowhere.
    const FrontWindow target = host->frontWindow();
    // One of our own windows (the onboarding's try-it field) takes the text directly: no copy on
    // the clipboard, no keystroke.
    if (target.processId == qint32(QCoreApplication::applicationPid())
        && host->commitToOwnFocusedInput(typeableText(text, false)))
        co_return InjectionOutcome::accessibility;

    const bool trusted = host->isAccessibilityTrusted();
    const QString bundle = host->frontmostBundleIdentifier().value_or(QString());
    FocusedRole role = FocusedRole::unknown;
    if (trusted)
        role = co_await host->focusedRole();
    const bool terminal = mayBeTerminal(bundle, role);
    const QString typed = typeableText(text, terminal);

    const ClipboardContents saved = injector.takeSaved(host);
    // The text is on the clipboard before any insertion is tried, whichever path follows.
    host->writeConcealed(typed);
    const quint64 changeCount = host->clipboardChangeCount();

    if (!trusted) {
        host->requestAccessibilityPromptOnce();
        co_return injector.paste(host, saved, changeCount, target, terminal, trusted);
    }
    if (takesAccessibilityInsertion(bundle) && !terminal) {
        const AccessibleWrite written = co_await host->injectViaAccessibility(typed, target);
        if (written == AccessibleWrite::written) {
            injector.scheduleRestore(host, saved, changeCount, std::nullopt);
            co_return InjectionOutcome::accessibility;
        }
        if (written == AccessibleWrite::targetLeft)
            co_return InjectionOutcome::targetChanged;
    }
    co_return injector.paste(host, saved, changeCount, target, terminal, trusted);
}

QCoro::Task<TextInjector::InjectionOutcome> TextInjector::replaceSelection(QString text) const
{
    const TextInjector injector = *this;
    const std::shared_ptr<FocusedInputHost> host = m_host;

    const FrontWindow target = host->frontWindow();
    const QString bundle = host->frontmostBundleIdentifier().value_or(QString());
    const bool trusted = host->isAccessibilityTrusted();
    FocusedRole role = FocusedRole::unknown;
    if (trusted)
        role = co_await host->focusedRole();
    const bool terminal = mayBeTerminal(bundle, role);
    const QString typed = typeableText(text, terminal);

    if (trusted && takesAccessibilityInsertion(bundle) && !terminal) {
        const AccessibleWrite written =
                co_await host->replaceSelectedTextViaAccessibility(typed, target);
        if (written == AccessibleWrite::written)
            co_return InjectionOutcome::accessibility;
        if (written == AccessibleWrite::targetLeft) {
            host->writeConcealed(typed);
            co_return InjectionOutcome::targetChanged;
        }
    }

    const ClipboardContents saved = injector.takeSaved(host);
    host->writeConcealed(typed);
    co_return injector.paste(host, saved, host->clipboardChangeCount(), target, terminal, trusted);
}

QCoro::Task<std::optional<QString>> TextInjector::selectedText() const
{
    const std::shared_ptr<FocusedInputHost> host = m_host;
    co_return co_await host->selectedText();
}

QCoro::Task<bool> TextInjector::isPasswordFieldFocused() const
{
    const std::shared_ptr<FocusedInputHost> host = m_host;
    if (!host->isAccessibilityTrusted())
        co_return false;
    const FocusedRole role = co_await host->focusedRole();
    co_return role == FocusedRole::password;
}

ClipboardContents TextInjector::takeSaved(const std::shared_ptr<FocusedInputHost> &host) const
{
    PendingRestore &pending = *m_pending;
    ++pending.generation;
    ClipboardContents saved = host->clipboardContents();
    // Our previous text is still on the clipboard: what goes back later is what it replaced.
    if (pending.active && host->clipboardChangeCount() == pending.changeCount)
        saved = pending.saved;
    pending.active = false;
    return saved;
}

TextInjector::InjectionOutcome TextInjector::paste(const std::shared_ptr<FocusedInputHost> &host,
                                                   const ClipboardContents &saved,
                                                   quint64 changeCount, FrontWindow target,
                                                   bool terminal, bool trusted) const
{
    if (host->frontWindow() != target)
        return InjectionOutcome::targetChanged;
    const quint64 fetches = host->clipboardFetchCount();
    host->sendPasteKeystroke(terminal);
    // Without accessibility the paste may not have arrived and the caller tells the user the text
    // is on the clipboard, so it has to stay there.
    if (!trusted)
        return InjectionOutcome::pasteWithoutAccessibility;
    scheduleRestore(host, saved, changeCount, fetches);
    return InjectionOutcome::pasted;
}

void TextInjector::scheduleRestore(const std::shared_ptr<FocusedInputHost> &host,
                                   const ClipboardContents &saved, quint64 changeCount,
                                   std::optional<quint64> fetchesSince) const
{
    // A password put back could be pasted by a target that fetches late; the text stays instead.
    if (isMarkedSecret(saved))
        return;
    PendingRestore &pending = *m_pending;
    pending.active = true;
    pending.saved = saved;
    pending.changeCount = changeCount;
    restoreLater(host, m_pending, pending.generation, fetchesSince);
}

QCoro::Task<> TextInjector::restoreLater(std::shared_ptr<FocusedInputHost> host,
                                         std::shared_ptr<PendingRestore> pending,
                                         quint64 generation, std::optional<quint64> fetchesSince)
{
    const std::chrono::milliseconds limit =
            fetchesSince ? pasteRestoreFallback : accessibilityRestoreDelay;
    QElapsedTimer waited;
    waited.start();
    // Ends without restoring when a newer insertion took over or the restore was done early.
    while (pending->generation == generation && pending->active) {
        const std::chrono::milliseconds left = limit - std::chrono::milliseconds(waited.elapsed());
        if (left <= std::chrono::milliseconds::zero()
            || (fetchesSince && host->clipboardFetchSettled(*fetchesSince))) {
            pending->restoreNow(*host);
            co_return;
        }
        const std::weak_ptr<PendingRestore> weak = pending;
        QTimer::singleShot(fetchesSince ? std::min(left, pasteRestorePoll) : left, [weak] {
            if (const std::shared_ptr<PendingRestore> alive = weak.lock())
                alive->waiting.resumeAll();
        });
        co_await pending->waiting.wait();
    }
}

bool TextInjector::mayBeTerminal(const QString &bundleIdentifier, FocusedRole role)
{
    if (role == FocusedRole::terminal
        || ClaudeCodeDetector::terminalBundleIDs().contains(bundleIdentifier))
        return true;
    const QString name = bundleIdentifier.toLower();
    return name.contains(QLatin1String("term")) || name.contains(QLatin1String("rxvt"));
}

QString TextInjector::typeableText(const QString &text, bool terminal)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        if (character == QLatin1Char('\r') || character == QLatin1Char('\n')) {
            if (character == QLatin1Char('\r') && index + 1 < text.size()
                && text.at(index + 1) == QLatin1Char('\n'))
                ++index;
            result.append(terminal ? QLatin1Char(' ') : QLatin1Char('\n'));
        } else if (character == QLatin1Char('\t') || character.category() != QChar::Other_Control) {
            result.append(character);
        }
    }
    return result;
}

bool TextInjector::isMarkedSecret(const ClipboardContents &contents)
{
    return contents.data(QStringLiteral("x-kde-passwordManagerHint")).trimmed() == "secret"
            || contents.hasFormat(QStringLiteral("org.nspasteboard.ConcealedType"));
}

std::optional<QString> TextInjector::replacingText(const QString &value, TextRange range,
                                                   const QString &text)
{
    if (range.location < 0 || range.length < 0 || range.location > value.size()
        || range.length > value.size() - range.location)
        return std::nullopt;
    const qsizetype end = range.location + range.length;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, value);
    for (const qsizetype position : {range.location, end}) {
        if (position == 0 || position == value.size())
            continue; // the ends of the text are always boundaries
        graphemes.setPosition(position);
        if (!graphemes.isAtBoundary())
            return std::nullopt;
    }
    QString result = value;
    result.replace(range.location, range.length, text);
    return result;
}

const QSet<QString> &TextInjector::axBlacklistedBundleIDs()
{
    // Editors and browsers whose accessible text cannot be written reliably. Each application keeps
    // its macOS identifier and gains its Linux desktop-entry ids and window classes.
    static const QSet<QString> identifiers = {
            // Microsoft Teams
            QStringLiteral("com.microsoft.teams"),
            QStringLiteral("com.microsoft.teams2"),
            QStringLiteral("teams"),
            QStringLiteral("Microsoft Teams - Preview"),
            QStringLiteral("teams-for-linux"),
            QStringLiteral("com.github.IsmaelMartinez.teams_for_linux"),
            // Microsoft Edge
            QStringLiteral("com.microsoft.edgemac"),
            QStringLiteral("microsoft-edge"),
            QStringLiteral("Microsoft-edge"),
            QStringLiteral("com.microsoft.Edge"),
            // Slack
            QStringLiteral("com.tinyspeck.slackmacgap"),
            QStringLiteral("slack"),
            QStringLiteral("Slack"),
            QStringLiteral("com.slack.Slack"),
            // Discord
            QStringLiteral("com.hnc.Discord"),
            QStringLiteral("discord"),
            QStringLiteral("com.discordapp.Discord"),
            // Google Chrome and Chromium
            QStringLiteral("com.google.Chrome"),
            QStringLiteral("google-chrome"),
            QStringLiteral("Google-chrome"),
            QStringLiteral("chromium"),
            QStringLiteral("Chromium"),
            QStringLiteral("chromium-browser"),
            QStringLiteral("Chromium-browser"),
            QStringLiteral("org.chromium.Chromium"),
            // Arc (no Linux version)
            QStringLiteral("company.thebrowser.Browser"),
            // Firefox
            QStringLiteral("org.mozilla.firefox"),
            QStringLiteral("firefox"),
            QStringLiteral("Firefox"),
            QStringLiteral("firefox-esr"),
            QStringLiteral("Firefox-esr"),
            // Brave
            QStringLiteral("com.brave.Browser"),
            QStringLiteral("brave-browser"),
            QStringLiteral("Brave-browser"),
            // Visual Studio Code and its open builds
            QStringLiteral("com.microsoft.VSCode"),
            QStringLiteral("code"),
            QStringLiteral("Code"),
            QStringLiteral("com.visualstudio.code"),
            QStringLiteral("code-oss"),
            QStringLiteral("Code - OSS"),
            QStringLiteral("codium"),
            QStringLiteral("VSCodium"),
            QStringLiteral("com.vscodium.codium"),
            // Cursor
            QStringLiteral("com.todesktop.230313mzl4w4u92"),
            QStringLiteral("cursor"),
            QStringLiteral("Cursor"),
            // Figma (community Linux client)
            QStringLiteral("com.figma.Desktop"),
            QStringLiteral("figma-linux"),
            QStringLiteral("io.github.Figma_Linux.figma_linux"),
            // Notion (community Linux client)
            QStringLiteral("notion.id"),
            QStringLiteral("notion-app"),
            QStringLiteral("Notion"),
    };
    return identifiers;
}

bool TextInjector::takesAccessibilityInsertion(const QString &bundleIdentifier)
{
    return !ClaudeCodeDetector::terminalBundleIDs().contains(bundleIdentifier)
            && !axBlacklistedBundleIDs().contains(bundleIdentifier);
}
