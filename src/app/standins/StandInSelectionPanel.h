#pragma once

#include <QObject>
#include <QPointer>

// Stand-in for the floating panels of the three selection assistants until they exist: built
// with its controller, it only counts how often it was asked to show itself. The selection
// assistants' issue replaces it with one panel per assistant.
class StandInSelectionPanel : public QObject
{
    Q_OBJECT
public:
    explicit StandInSelectionPanel(QObject *controller, QObject *parent = nullptr);

    void show();

    QObject *controller() const { return m_controller; }
    int showCount() const { return m_showCount; }

private:
    QPointer<QObject> m_controller;
    int m_showCount = 0;
};
