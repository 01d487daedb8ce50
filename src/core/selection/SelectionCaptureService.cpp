#include "core/selection/SelectionCaptureService.h"

#include "core/selection/SelectionCaptureError.h"

SelectionCaptureService::SelectionCaptureService(TextInjector textInjector)
    : m_textInjector(std::move(textInjector))
{ }

QCoro::Task<QString> SelectionCaptureService::captureSelectedText()
{
    const TextInjector injector = m_textInjector; // the service may go before we finish
    if (!injector.host()->isAccessibilityTrusted())
        throw SelectionCaptureError::accessibilityMissing();
    const std::optional<QString> selected = co_await injector.selectedText();
    // QString::trimmed() removes the Unicode white space and line breaks (QChar::isSpace).
    const QString trimmed = selected.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        throw SelectionCaptureError::noSelection();
    co_return trimmed;
}
