#include "ui/settings/InputDeviceList.h"

#include "platform/audio/AudioInputDeviceProvider.h"
#include "platform/audio/SoundServer.h"

InputDeviceList::InputDeviceList(QObject *parent) : QObject(parent)
{
    // Emitted on the server's thread: the list is read on this one, and a notice that arrives
    // after this object is gone is dropped.
    connect(&SoundServer::shared(), &SoundServer::sourcesChanged, this, &InputDeviceList::refresh,
            Qt::QueuedConnection);
    refresh();
}

QString InputDeviceList::nameOf(const QString &uid) const
{
    return m_names.value(uid.trimmed());
}

void InputDeviceList::refresh()
{
    QVariantList devices;
    for (const AudioInputDevice &device : AudioInputDeviceProvider::availableInputDevices()) {
        const QString name = device.name.isEmpty() ? device.uid : device.name;
        m_names.insert(device.uid, name);
        devices.append(
                QVariantMap{{QStringLiteral("uid"), device.uid}, {QStringLiteral("name"), name}});
    }
    if (devices == m_devices)
        return;
    m_devices = std::move(devices);
    Q_EMIT devicesChanged();
}
