#pragma once

#include "core/desktop/FocusedInputHost.h"
#include "permissions/ActiveApplicationReading.h"

#include <memory>

class QClipboard;

// The desktop side of TextInjector on Linux: the focused field through AT-SPI, the clipboard
// through Qt (marked for clipboard managers, with counters of our own for its changes and for
// other applications' requests) and paste and copy keys through XTest, Ctrl+Shift+V /
// Ctrl+Shift+C in terminals. Lives on the main thread.
class AtspiFocusedInputHost : public FocusedInputHost
{
public:
    static constexpr int copyWaitMs = 200;
    static constexpr int copyPollMs = 20;
    // After a paste target's last request for the text, how long it may still ask for more.
    static constexpr int fetchSettleMs = 200;

    explicit AtspiFocusedInputHost(std::shared_ptr<const ActiveApplicationReading> activeApp);

    // Set once the first insertion without accessibility asked for it; stays set in this process.
    static bool accessibilityPromptRequested();

    bool isAccessibilityTrusted() const override;
    std::optional<QString> frontmostBundleIdentifier() const override;
    FrontWindow frontWindow() const override;
    void requestAccessibilityPromptOnce() override;
    QCoro::Task<FocusedRole> focusedRole() override;
    bool commitToOwnFocusedInput(const QString &text) override;
    QCoro::Task<AccessibleWrite> injectViaAccessibility(QString text, FrontWindow target) override;
    QCoro::Task<AccessibleWrite> replaceSelectedTextViaAccessibility(QString text,
                                                                     FrontWindow target) override;
    QCoro::Task<std::optional<QString>> selectedText() override;
    ClipboardContents clipboardContents() const override;
    void writeConcealed(const QString &text) override;
    void sendPasteKeystroke(bool terminal) override;
    quint64 clipboardChangeCount() const override;
    quint64 clipboardFetchCount() const override;
    bool clipboardFetchSettled(quint64 since) const override;
    void restoreClipboard(const ClipboardContents &saved, quint64 ifChangeCountEquals) override;

private:
    QCoro::Task<std::optional<QString>> copySelectionViaClipboard(FocusedRole role);

    std::shared_ptr<const ActiveApplicationReading> m_activeApp;
    QClipboard *m_clipboard;
};
