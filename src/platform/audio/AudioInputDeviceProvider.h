#pragma once

#include "platform/audio/SoundServer.h"

#include <QList>
#include <QString>

#include <optional>

// One input device for the device pickers: its id (stored under "input_device_uid") and the
// name to show.
struct AudioInputDevice
{
    QString uid;
    QString name;

    QString id() const { return uid; }
    friend bool operator==(const AudioInputDevice &, const AudioInputDevice &) = default;
};

// The sound server's input devices. The server connection keeps its list up to date, so every
// call sees the devices of that moment. Holds no state; callable from any thread.
class AudioInputDeviceProvider
{
public:
    AudioInputDeviceProvider() = delete;

    // Every input device with a usable id, sorted by name as a file manager sorts (case
    // ignored, digit runs by value); equal names keep the server's order.
    static QList<AudioInputDevice> availableInputDevices();
    // The input device whose id equals `uid` trimmed of whitespace; none for an empty one.
    static std::optional<SoundServerSource> inputDevice(const QString &uid);

    static QList<AudioInputDevice> sortedByName(QList<AudioInputDevice> devices);
};
