#include "platform/audio/AudioInputDeviceProvider.h"

#include "support/StandardCompare.h"

#include <QMediaDevices>

#include <algorithm>

QList<QAudioDevice> AudioInputDeviceProvider::allInputDevices()
{
    QList<QAudioDevice> devices;
    for (const QAudioDevice &device : QMediaDevices::audioInputs()) {
        if (device.mode() == QAudioDevice::Input && device.maximumChannelCount() > 0)
            devices << device;
    }
    return devices;
}

QList<AudioInputDevice> AudioInputDeviceProvider::availableInputDevices()
{
    QList<AudioInputDevice> devices;
    for (const QAudioDevice &device : allInputDevices()) {
        const QString uid = QString::fromUtf8(device.id());
        if (uid.isEmpty())
            continue;
        const QString name = device.description();
        devices << AudioInputDevice{uid, name.isEmpty() ? uid : name};
    }
    return sortedByName(std::move(devices));
}

std::optional<QAudioDevice> AudioInputDeviceProvider::inputDevice(const QString &uid)
{
    const QString wanted = uid.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const QAudioDevice &device : allInputDevices()) {
        if (QString::fromUtf8(device.id()) == wanted)
            return device;
    }
    return std::nullopt;
}

QList<AudioInputDevice> AudioInputDeviceProvider::sortedByName(QList<AudioInputDevice> devices)
{
    std::stable_sort(devices.begin(), devices.end(),
                     [](const AudioInputDevice &left, const AudioInputDevice &right) {
                         return Text::standardCompare(left.name, right.name) < 0;
                     });
    return devices;
}
