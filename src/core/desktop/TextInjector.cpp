#include "core/desktop/TextInjector.h"

#include "core/desktop/ClaudeCodeDetector.h"

#include <QTextBoundaryFinder>
#include <QTimer>

TextInjector::TextInjector(std::shared_ptr<FocusedInputHost> host) : m_host(std::move(host)) { }

QCoro::Task<TextInjector::InjectionOutcome> TextInjector::inject(QString text) const
{
    const std::shared_ptr<FocusedInputHost> host = m_host; // the injector may go before we finish

    const ClipboardContents saved = host->clipboardContents();
    // The text is on the clipboard before any insertion is tried, whichever path follows.
    host->writeConcealed(text);
    const quint64 changeCount = host->clipboardChangeCount();
    const bool trusted = host->isAccessibilityTrusted();
    const QString bundle = host->frontmostBundleIdentifier().value_or(QString());

    if (!trusted) {
        host->requestAccessibilityPromptOnce();
        co_return paste(host, saved, changeCount, trusted);
    }
    if (takesAccessibilityInsertion(bundle) && co_await host->injectViaAccessibility(text)) {
        scheduleRestore(host, saved, changeCount, accessibilityRestoreDelay);
        co_return InjectionOutcome::accessibility;
    }
    co_return paste(host, saved, changeCount, trusted);
}

QCoro::Task<TextInjector::InjectionOutcome> TextInjector::replaceSelection(QString text) const
{
    const std::shared_ptr<FocusedInputHost> host = m_host;

    const QString bundle = host->frontmostBundleIdentifier().value_or(QString());
    const bool trusted = host->isAccessibilityTrusted();
    if (trusted && takesAccessibilityInsertion(bundle)
        && co_await host->replaceSelectedTextViaAccessibility(text))
        co_return InjectionOutcome::accessibility;

    const ClipboardContents saved = host->clipboardContents();
    host->writeConcealed(text);
    co_return paste(host, saved, host->clipboardChangeCount(), trusted);
}

QCoro::Task<std::optional<QString>> TextInjector::selectedText() const
{
    const std::shared_ptr<FocusedInputHost> host = m_host;
    co_return co_await host->selectedText();
}

TextInjector::InjectionOutcome TextInjector::paste(const std::shared_ptr<FocusedInputHost> &host,
                                                   const ClipboardContents &saved,
                                                   quint64 changeCount, bool trusted)
{
    host->sendPasteKeystroke();
    // Without accessibility the paste may not have arrived and the caller tells the user the text
    // is on the clipboard, so it has to stay there.
    if (!trusted)
        return InjectionOutcome::pasteWithoutAccessibility;
    scheduleRestore(host, saved, changeCount, pasteRestoreDelay);
    return InjectionOutcome::pasted;
}

void TextInjector::scheduleRestore(const std::shared_ptr<FocusedInputHost> &host,
                                   const ClipboardContents &saved, quint64 changeCount,
                                   std::chrono::milliseconds delay)
{
    QTimer::singleShot(delay,
                       [host, saved, changeCount] { host->restoreClipboard(saved, changeCount); });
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
