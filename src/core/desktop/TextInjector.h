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
// it: through accessibility where the application allows it, else by pasting. The user's clipboard
// is put back afterwards unless someone changed it in the meantime. Copies share one host.
class TextInjector
{
public:
    enum class InjectionOutcome {
        accessibility, // inserted through the field's accessible text
        pasted, // paste keystroke sent while accessibility is available
        pasteWithoutAccessibility, // paste keystroke sent without accessibility; the text stays on the clipboard
    };

    static constexpr std::chrono::milliseconds accessibilityRestoreDelay{300};
    static constexpr std::chrono::milliseconds pasteRestoreDelay{600};

    explicit TextInjector(std::shared_ptr<FocusedInputHost> host);

    const std::shared_ptr<FocusedInputHost> &host() const { return m_host; }

    QCoro::Task<InjectionOutcome> inject(QString text) const;
    // Answers like inject(), so a caller can tell a replacement that may not have arrived.
    QCoro::Task<InjectionOutcome> replaceSelection(QString text) const;
    QCoro::Task<std::optional<QString>> selectedText() const;

    // The value with the range replaced; none when the range lies outside the value or one of its
    // ends falls inside a character (a grapheme cluster such as an emoji).
    static std::optional<QString> replacingText(const QString &value, TextRange range,
                                                const QString &text);

    // Applications that never get accessibility insertion; the terminals of ClaudeCodeDetector
    // are treated the same way.
    static const QSet<QString> &axBlacklistedBundleIDs();
    static bool takesAccessibilityInsertion(const QString &bundleIdentifier);

private:
    static InjectionOutcome paste(const std::shared_ptr<FocusedInputHost> &host,
                                  const ClipboardContents &saved, quint64 changeCount,
                                  bool trusted);
    static void scheduleRestore(const std::shared_ptr<FocusedInputHost> &host,
                                const ClipboardContents &saved, quint64 changeCount,
                                std::chrono::milliseconds delay);

    std::shared_ptr<FocusedInputHost> m_host;
};
