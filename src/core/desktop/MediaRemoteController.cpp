/*
 * Remembers the players it paused in a set, which grows over repeated pauses until a resume.
 */
#include "core/desktop/MediaRemoteController.h"

MediaRemoteController::MediaRemoteController(MediaPlayerHost &host, std::function<bool()> isEnabled)
    : m_host(host), m_isEnabled(std::move(isEnabled))
{ }

void MediaRemoteController::pauseIfPlaying()
{
    if (!m_isEnabled())
        return;
    for (const Player player : allCases<Player>()) {
        if (m_host.isPlaying(player)) {
            m_host.pause(player);
            m_pausedPlayers.insert(player);
        }
    }
}

void MediaRemoteController::resumeIfWePaused()
{
    // Emptied before playing, so a second resume without a pause in between does nothing.
    const QSet<Player> paused = std::exchange(m_pausedPlayers, {});
    for (const Player player : paused)
        m_host.play(player);
}
