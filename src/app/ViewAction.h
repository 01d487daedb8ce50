#pragma once

#include <QObject>

#include <functional>

// A closure a QML view can run: `dismissAction.trigger()`.
class ViewAction : public QObject
{
    Q_OBJECT
public:
    explicit ViewAction(std::function<void()> action, QObject *parent = nullptr);

    Q_INVOKABLE void trigger();

private:
    std::function<void()> m_action;
};
