#pragma once

#include "core/desktop/MediaPlayerHost.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <chrono>

// Media players over MPRIS on the session bus. Spotify is "org.mpris.MediaPlayer2.spotify"; the
// music player is whichever of the desktop's usual music players is running. Only names that have
// an owner right now are asked, and every call asks the bus not to start a service, so a player
// that is not running is never launched. Calls are blocking with a short time-out, since they run
// on the main thread while a dictation starts.
class MprisMediaPlayerHost : public MediaPlayerHost
{
public:
    static constexpr std::chrono::milliseconds callTimeout{300};

    // MPRIS bus names per player; a name also matches its ".instance…" variants.
    using BusNames = QHash<MediaPlayer, QStringList>;
    static BusNames standardBusNames();

    explicit MprisMediaPlayerHost(QDBusConnection connection = QDBusConnection::sessionBus(),
                                  BusNames busNames = standardBusNames());

    bool isPlaying(MediaPlayer player) override;
    // Pauses the player's running instances that are playing; play() resumes those.
    void pause(MediaPlayer player) override;
    void play(MediaPlayer player) override;

private:
    QStringList runningNames(MediaPlayer player) const;
    bool isPlaying(const QString &busName) const;
    void call(const QString &busName, const QString &method) const;

    QDBusConnection m_connection;
    BusNames m_busNames;
    QHash<MediaPlayer, QStringList> m_pausedNames;
};
