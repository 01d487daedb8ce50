#pragma once

#include "core/desktop/FocusedInputHost.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// A range in UTF-16 code units, as QString counts.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;
};

// Puts text into the focused field of the frontmost application, replaces its selection and reads
// it: through accessibility where the application allows it, else by pasting. The text goes only
// to the window that was in front when the call began: it is looked at again right before the
// write and before the paste keystroke. The user's clipboard is put back afterwards unless someone
// changed it in the meantime or it held a secret; after a paste only once the target has fetched
// the text. Copies share one host and the pending restore; when the last copy goes (at shutdown),
// a pending restore is done at once.
class TextInjector
{
public:
    enum class InjectionOutcome {
        accessibility, // inserted through the field's accessible text
        pasted, // paste keystroke sent while accessibility is available
        pasteWithoutAccessibility, // paste keystroke sent without accessibility; the text stays on the clipboard
        targetChanged, // another window came to the front: nothing typed, the text is on the clipboard
    };

    static constexpr std::chrono::milliseconds accessibilityRestoreDelay{300};
    // How long a paste target may take to fetch the text before the clipboard is put back anyway.
    static constexpr std::chrono::milliseconds pasteRestoreFallback{5000};
    // How often a restore after a paste looks whether the target has fetched the text.
    static constexpr std::chrono::milliseconds pasteRestorePoll{20};

    explicit TextInjector(std::shared_ptr<FocusedInputHost> host);

    const std::shared_ptr<FocusedInputHost> &host() const { return m_host; }

    QCoro::Task<InjectionOutcome> inject(QString text) const;
    // Answers like inject(), so a caller can tell a replacement that may not have arrived.
    QCoro::Task<InjectionOutcome> replaceSelection(QString text) const;
    QCoro::Task<std::optional<QString>> selectedText() const;
    // False also when accessibility cannot tell.
    QCoro::Task<bool> isPasswordFieldFocused() const;

    // The value with the range replaced; none when the range lies outside the value or one of its
    // ends falls inside a character (a grapheme cluster such as an emoji).
    static std::optional<QString> replacingText(const QString &value, TextRange range,
                                                const QString &text);

    // Applications that never get accessibility insertion; the terminals of ClaudeCodeDetector
    // are treated the same way.
    static const QSet<QString> &axBlacklistedBundleIDs();
    static bool takesAccessibilityInsertion(const QString &bundleIdentifier);

    // A known terminal, a focused element that says it is one, or an identifier that reads like
    // one ("…term…", "…rxvt…"): such a window gets the terminal's paste and copy keys and never a
    // bare Ctrl+C, which would interrupt its foreground job.
    static bool mayBeTerminal(const QString &bundleIdentifier, FocusedRole role);

    // The text as it may be typed: control characters dropped (tabs and line breaks kept, CR LF
    // as one line break); for a terminal the line breaks become spaces, so nothing runs on its own.
    static QString typeableText(const QString &text, bool terminal);

    // Password managers' marks beside a copied secret.
    static bool isMarkedSecret(const ClipboardContents &contents);

private:
    struct PendingRestore;
    struct RestoreOwner;

    // The contents to put back after this insertion: the user's own, also when the clipboard
    // still holds the text of an insertion whose restore is pending.
    ClipboardContents takeSaved(const std::shared_ptr<FocusedInputHost> &host) const;
    InjectionOutcome paste(const std::shared_ptr<FocusedInputHost> &host,
                           const ClipboardContents &saved, quint64 changeCount, FrontWindow target,
                           bool terminal, bool trusted) const;
    // After a paste (`fetchesSince` given) once the target fetched the text, else after the
    // accessibility delay. Nothing when the saved contents are a secret.
    void scheduleRestore(const std::shared_ptr<FocusedInputHost> &host,
                         const ClipboardContents &saved, quint64 changeCount,
                         std::optional<quint64> fetchesSince) const;
    static QCoro::Task<> restoreLater(std::shared_ptr<FocusedInputHost> host,
                                      std::shared_ptr<PendingRestore> pending, quint64 generation,
                                      std::optional<quint64> fetchesSince);

    std::shared_ptr<FocusedInputHost> m_host;
    std::shared_ptr<PendingRestore> m_pending;
    std::shared_ptr<RestoreOwner> m_owner; // shared by the copies only, not by waiting restores
};
