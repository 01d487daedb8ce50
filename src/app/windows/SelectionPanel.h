#pragma once

#include "app/windows/FloatingPanelHost.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

// What the floating panels of the selection assistants share: a FloatingPanelHost of the
// selection panel's size showing the assistant's view, and, while it is on screen, a
// subscription to the assistant's state. A Qt signal never delivers the current value, so the
// subscription made with a new window skips it by itself; each later value is read when it is
// published and handled one event-loop turn later, the value itself, not what the state is by
// then. Main thread.
class SelectionPanel : public QObject
{
    Q_OBJECT
public:
    ~SelectionPanel() override;

    // Puts the window on screen for the assistant's current state and brings it to the front; a
    // new window starts the subscription, an existing one keeps its own.
    Q_INVOKABLE void show();
    // Ends the subscription, sets the assistant back to idle and removes the window; also when
    // hidden.
    Q_INVOKABLE void hide();

    // More characters than the limit (as a reader counts them), or two line feeds or more (a CR
    // LF pair is one character and no line feed): what makes a panel tall.
    static bool isLongText(const QString &text, int characterLimit);

    FloatingPanelHost &host() { return m_host; }
    bool isFollowing() const { return bool(m_stateObserver); }

protected:
    explicit SelectionPanel(QObject *parent = nullptr);

    // The window's height for the assistant's current state.
    virtual qreal currentHeight() const = 0;
    virtual QUrl view() const = 0;
    // The view's properties besides `panel` (this object, for its close and other actions).
    virtual QVariantMap viewProperties() const = 0;
    // Connects the assistant's change signal with deliver() (see followState()).
    virtual QMetaObject::Connection subscribe() = 0;
    virtual void resetAssistant() = 0;
    // First thing of show() and of hide().
    virtual void willShow() { }
    virtual void willHide() { }

    // For subscribe(): a connection that reads the state with `read` when `changed` is emitted
    // and hands that value to `handle` one turn later, unless the subscription has ended by then.
    template<typename Panel, typename Assistant, typename State>
    QMetaObject::Connection followState(Assistant *assistant, void (Assistant::*changed)(),
                                        State (Assistant::*read)() const,
                                        void (Panel::*handle)(const State &))
    {
        return connect(assistant, changed, this, [this, assistant, read, handle] {
            const State state = (assistant->*read)();
            QMetaObject::invokeMethod(
                    this,
                    [panel = QPointer<Panel>(static_cast<Panel *>(this)), state, handle,
                     subscription = m_subscription] {
                        if (panel && panel->isCurrentSubscription(subscription))
                            (panel.data()->*handle)(state);
                    },
                    Qt::QueuedConnection);
        });
    }

private:
    bool isCurrentSubscription(quint64 subscription) const
    {
        return m_stateObserver && subscription == m_subscription;
    }

    FloatingPanelHost m_host;
    QMetaObject::Connection m_stateObserver;
    // Counts subscriptions, so that a value queued by an ended one is dropped.
    quint64 m_subscription = 0;
};
