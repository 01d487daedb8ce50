#pragma once

#include "core/desktop/MediaPlayerHost.h"

#include <QSet>

#include <functional>

// Pauses the media players that are playing while a dictation records, and afterwards resumes
// exactly those it paused; a player the user had paused, or that was not running, is left alone.
// Main thread.
class MediaRemoteController
{
public:
    using Player = MediaPlayer;

    // `isEnabled` is asked at every pause request.
    MediaRemoteController(MediaPlayerHost &host, std::function<bool()> isEnabled);

    void pauseIfPlaying();
    // Resumes what the controller paused, even when the setting was switched off meanwhile.
    void resumeIfWePaused();

    const QSet<Player> &pausedPlayers() const { return m_pausedPlayers; }

private:
    QSet<Player> m_pausedPlayers;
    MediaPlayerHost &m_host;
    std::function<bool()> m_isEnabled;
};
