#include "app/windows/SelectionPanel.h"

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
