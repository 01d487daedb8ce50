/*
 * Answers device queries from the sound server's current list, with a source's name as the id that
 * callers keep and its description as the text to show.
 */
#include "platform/audio/AudioInputDeviceProvider.h"

#include "support/StandardCompare.h"

#include <algorithm>

QList<AudioInputDevice> AudioInputDeviceProvider::availableInputDevices()
{
    QList<AudioInputDevice> devices;
    for (const SoundServerSource &source : SoundServer::shared().sources()) {
        // Without a name the source could not be found again by inputDevice, so it is not offered.
        if (!source.name.isEmpty())
            devices << AudioInputDevice{source.name, source.description};
    }
    return sortedByName(std::move(devices));
}

std::optional<SoundServerSource> AudioInputDeviceProvider::inputDevice(const QString &uid)
{
    const QString wanted = uid.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const SoundServerSource &source : SoundServer::shared().sources()) {
        // Just the wanted id is trimmed; the match is exact, case included.
        if (source.name == wanted)
            return source;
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
