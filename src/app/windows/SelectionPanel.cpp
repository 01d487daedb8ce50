/*
 * Runs the show and hide cycle that the selection panels share. show() presents the subclass's
 * view at its current height and subscribes to the assistant only when present() returns true.
 * hide() ends that subscription, resets the assistant and dismisses the host, in that order.
 */
#include "app/windows/SelectionPanel.h"

#include "support/Text.h"

SelectionPanel::SelectionPanel(QObject *parent)
    : QObject(parent),
      m_host(FloatingPanelHost::selectionPanelWidth, FloatingPanelHost::selectionPanelCornerRadius,
             FloatingPanelHost::selectionPanelBottomMargin)
{ }

SelectionPanel::~SelectionPanel()
{
    disconnect(m_stateObserver);
}

void SelectionPanel::show()
{
    willShow();
    FloatingPanelHost::Content content{
            this, view(), [self = QPointer<SelectionPanel>(this)](qreal) {
                QVariantMap properties;
                if (self) {
                    properties = self->viewProperties();
                    properties.insert(QStringLiteral("panel"),
                                      QVariant::fromValue<QObject *>(self.data()));
                }
                return properties;
            }};
    if (!m_host.present(currentHeight(), std::move(content)))
        return;
    disconnect(m_stateObserver);
    // Raised before subscribe(), so a value queued under subscription 1 no longer matches once 2
    // is current and is dropped.
    ++m_subscription;
    m_stateObserver = subscribe();
}

void SelectionPanel::hide()
{
    willHide();
    // Ended first, so the reset below is not followed.
    disconnect(m_stateObserver);
    m_stateObserver = {};
    resetAssistant();
    m_host.dismiss();
}

bool SelectionPanel::isLongText(const QString &text, int characterLimit)
{
    if (Text::characterCount(text) > characterLimit)
        return true;
    // A line feed right after a carriage return is part of one CR LF character.
    int lineFeeds = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "a\nb\nc" has two line feeds and is long; "a\r\nb\nc" counts only the second one and is
        // not, unless it passes the character limit.
        if (text.at(i) == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r'))
            && ++lineFeeds > 1)
            return true;
    }
    return false;
}
