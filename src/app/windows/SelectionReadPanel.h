#pragma once

#include "app/windows/SelectionPanel.h"
#include "core/selection/read/SelectionReadState.h"

class SelectionReadController;

// The read-aloud assistant's floating panel: which voice reads, and how the reading ended. One
// height in every state, and it never closes by itself: only its close and done buttons close
// it, which stops the speech at once. Main thread.
class SelectionReadPanel : public SelectionPanel
{
    Q_OBJECT
public:
    static constexpr qreal panelHeight = 196;

    explicit SelectionReadPanel(SelectionReadController &controller, QObject *parent = nullptr);

    static QUrl viewUrl();

    SelectionReadController &controller() const { return m_controller; }

protected:
    qreal currentHeight() const override { return panelHeight; }
    QUrl view() const override { return viewUrl(); }
    QVariantMap viewProperties() const override;
    QMetaObject::Connection subscribe() override;
    void resetAssistant() override;

private:
    void deliver(const SelectionReadState &state);

    SelectionReadController &m_controller;
};
