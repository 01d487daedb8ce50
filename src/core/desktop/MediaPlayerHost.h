#pragma once

#include "support/RawValue.h"

// The media players a dictation pauses: the desktop's music player and Spotify.
enum class MediaPlayer { music, spotify };

template<>
struct RawValues<MediaPlayer>
{
    static constexpr RawValueCase<MediaPlayer> cases[] = {
            {MediaPlayer::music, "Music"},
            {MediaPlayer::spotify, "Spotify"},
    };
};

// Asks and controls one media player. A player that is not running is never started: it counts
// as not playing and ignores pause and play. Failures count as "not playing" and are otherwise
// dropped. Main thread; the calls wait for the player, briefly.
class MediaPlayerHost
{
public:
    virtual ~MediaPlayerHost() = default;

    virtual bool isPlaying(MediaPlayer player) = 0;
    virtual void pause(MediaPlayer player) = 0;
    virtual void play(MediaPlayer player) = 0;
};
