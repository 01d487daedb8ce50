#pragma once

#include "core/desktop/ClipboardContents.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// The window text is meant for: its window and process, as the window manager names them.
struct FrontWindow
{
    quint32 window = 0; // 0 when nothing is in front
    qint32 processId = -1;

    bool operator==(const FrontWindow &other) const = default;
};

// What the focused element of the front application is, as accessibility tells it.
enum class FocusedRole {
    unknown, // no accessibility, no focused element, or no answer in time
    other,
    password, // a field whose text is hidden
    terminal,
};

// How a write through accessibility ended.
enum class AccessibleWrite {
    written,
    refused, // the element cannot be edited that way; a paste may still work
    targetLeft, // another window came to the front before the write; nothing was written
};

// What TextInjector needs of the desktop: the accessibility interface of the focused text field,
// the clipboard and synthetic paste keys. Called on the main thread; the operations that talk to
// another application are coroutines, so the main thread keeps answering (the target of a paste
// asks us for the clipboard) while they wait.
class FocusedInputHost
{
public:
    virtual ~FocusedInputHost() = default;

    virtual bool isAccessibilityTrusted() const = 0;
    virtual std::optional<QString> frontmostBundleIdentifier() const = 0;
    virtual FrontWindow frontWindow() const = 0;
    // Asks for accessibility the first time in this process; later calls do nothing.
    virtual void requestAccessibilityPromptOnce() = 0;

    virtual QCoro::Task<FocusedRole> focusedRole() = 0;

    // Commits the text to the focused input of this process's own window, as an input method
    // would; false when nothing of ours that takes text has the focus. Touches neither the
    // clipboard nor the keyboard.
    virtual bool commitToOwnFocusedInput(const QString &text) = 0;

    // Replaces the selection of the focused field (or inserts at its caret) and puts the caret
    // after the text, but only while `target` is still in front, which is looked at right before
    // the write.
    virtual QCoro::Task<AccessibleWrite> injectViaAccessibility(QString text,
                                                                FrontWindow target) = 0;
    virtual QCoro::Task<AccessibleWrite> replaceSelectedTextViaAccessibility(QString text,
                                                                             FrontWindow target) = 0;
    // The focused field's selected text, else what a copy keystroke puts on the clipboard.
    virtual QCoro::Task<std::optional<QString>> selectedText() = 0;

    virtual ClipboardContents clipboardContents() const = 0;
    // Puts the text on the clipboard marked so that clipboard managers neither record nor show it.
    virtual void writeConcealed(const QString &text) = 0;
    // Ctrl+V, or Ctrl+Shift+V for a terminal.
    virtual void sendPasteKeystroke(bool terminal) = 0;
    // Counts every change of the clipboard, ours and other applications'.
    virtual quint64 clipboardChangeCount() const = 0;
    // Counts the requests of other applications for the text we put on the clipboard.
    virtual quint64 clipboardFetchCount() const = 0;
    // Whether another application has asked for our clipboard text after the count `since` was
    // taken, and a moment has passed since (for the formats it asks for next).
    virtual bool clipboardFetchSettled(quint64 since) const = 0;
    // Puts the saved contents back (an empty save leaves the clipboard empty), but only while
    // nobody has changed the clipboard since the count was taken.
    virtual void restoreClipboard(const ClipboardContents &saved, quint64 ifChangeCountEquals) = 0;
};
