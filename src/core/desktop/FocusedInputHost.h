#pragma once

#include "core/desktop/ClipboardContents.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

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
    // Asks for accessibility the first time in this process; later calls do nothing.
    virtual void requestAccessibilityPromptOnce() = 0;

    // Replaces the selection of the focused field (or inserts at its caret) and puts the caret
    // after the text. False when the field cannot be edited that way.
    virtual QCoro::Task<bool> injectViaAccessibility(QString text) = 0;
    virtual QCoro::Task<bool> replaceSelectedTextViaAccessibility(QString text) = 0;
    // The focused field's selected text, else what a copy keystroke puts on the clipboard.
    virtual QCoro::Task<std::optional<QString>> selectedText() = 0;

    virtual ClipboardContents clipboardContents() const = 0;
    // Puts the text on the clipboard marked so that clipboard managers neither record nor show it.
    virtual void writeConcealed(const QString &text) = 0;
    virtual void sendPasteKeystroke() = 0;
    // Counts every change of the clipboard, ours and other applications'.
    virtual quint64 clipboardChangeCount() const = 0;
    // Puts the saved contents back (an empty save leaves the clipboard empty), but only while
    // nobody has changed the clipboard since the count was taken.
    virtual void restoreClipboard(const ClipboardContents &saved, quint64 ifChangeCountEquals) = 0;
};
