#pragma once

#include "core/desktop/FocusedInputHost.h"
#include "permissions/ActiveApplicationReading.h"

#include <memory>

class QClipboard;

// The desktop side of TextInjector on Linux: the focused field through AT-SPI, the clipboard
// through Qt (marked for clipboard managers, with a change counter of our own) and paste and copy
// keys through XTest, Ctrl+Shift+V / Ctrl+Shift+C in terminals. Lives on the main thread.
class AtspiFocusedInputHost : public FocusedInputHost
{
public:
    static constexpr int copyWaitMs = 200;
    static constexpr int copyPollMs = 20;

    explicit AtspiFocusedInputHost(std::shared_ptr<const ActiveApplicationReading> activeApp);

    // Set once the first insertion without accessibility asked for it; stays set in this process.
    static bool accessibilityPromptRequested();

    bool isAccessibilityTrusted() const override;
    std::optional<QString> frontmostBundleIdentifier() const override;
    void requestAccessibilityPromptOnce() override;
    QCoro::Task<bool> injectViaAccessibility(QString text) override;
    QCoro::Task<bool> replaceSelectedTextViaAccessibility(QString text) override;
    QCoro::Task<std::optional<QString>> selectedText() override;
    ClipboardContents clipboardContents() const override;
    void writeConcealed(const QString &text) override;
    void sendPasteKeystroke() override;
    quint64 clipboardChangeCount() const override;
    void restoreClipboard(const ClipboardContents &saved, quint64 ifChangeCountEquals) override;

private:
    bool isTerminalInFront() const;
    QCoro::Task<std::optional<QString>> copySelectionViaClipboard();

    std::shared_ptr<const ActiveApplicationReading> m_activeApp;
    QClipboard *m_clipboard;
};
