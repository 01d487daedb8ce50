#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

// The sound server's input devices for the microphone picker, kept up to date while the object
// lives (a pane makes one while it is shown). `devices` are {uid, name} maps sorted by name; a
// device that went away keeps its name for `nameOf`, so the picker can still say which one is
// missing. Main thread.
class InputDeviceList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged)

public:
    explicit InputDeviceList(QObject *parent = nullptr);

    QVariantList devices() const { return m_devices; }
    // The name the device had when last seen, else empty.
    Q_INVOKABLE QString nameOf(const QString &uid) const;

Q_SIGNALS:
    void devicesChanged();

private:
    void refresh();

    QVariantList m_devices;
    QHash<QString, QString> m_names;
};
