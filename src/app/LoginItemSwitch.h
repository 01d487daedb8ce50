#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

class LoginItem;
class SettingsStore;

// The general pane's "start at login" switch over a LoginItem, without touching the disk on the
// main thread: the item's work runs on a thread of its own, one operation after the other.
//
// `enabled` is what the switch shows: the item's presence as last read (refresh()), and the
// requested state while a change is under way. A change that worked stores "auto_start"; one that
// failed leaves "auto_start" alone, puts the reason into `error` and shows the presence again.
class LoginItemSwitch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    LoginItemSwitch(std::shared_ptr<LoginItem> item, SettingsStore &settings,
                    QObject *parent = nullptr);
    ~LoginItemSwitch() override;

    bool isEnabled() const { return m_enabled; }
    bool isBusy() const { return m_pending > 0; }
    QString error() const { return m_error; }

    // Reads the item's presence again (a file removed by hand shows as off).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setEnabled(bool enabled);

Q_SIGNALS:
    void enabledChanged();
    void busyChanged();
    void errorChanged();

private:
    struct Outcome
    {
        bool registered = false;
        std::optional<QString> failure;
    };

    void run(std::function<Outcome()> work, std::function<void(const Outcome &, bool latest)> done);
    void show(bool enabled);
    void setError(const QString &error);

    std::shared_ptr<LoginItem> m_item;
    SettingsStore &m_settings;
    QThreadPool m_worker;
    bool m_enabled = false;
    int m_pending = 0;
    quint64 m_latest = 0;
    QString m_error;
};
