#pragma once

#include <QMutex>
#include <QString>
#include <QThread>

#include <memory>

class FakeMprisPlayerObject;

// A media player on the session bus for tests: it owns an MPRIS bus name and answers
// PlaybackStatus, Pause and Play from a thread of its own, so a caller that blocks on the bus
// (as the media controller does) still gets its answers. Counts the calls it received.
class FakeMprisPlayer
{
public:
    explicit FakeMprisPlayer(QString busName);
    ~FakeMprisPlayer();
    FakeMprisPlayer(const FakeMprisPlayer &) = delete;
    FakeMprisPlayer &operator=(const FakeMprisPlayer &) = delete;

    // Takes the bus name; false when the bus or the name is not available.
    bool start(const QString &status = QStringLiteral("Playing"));
    void stop(); // gives the name back

    QString status() const;
    void setStatus(const QString &status); // as if the user pressed play or pause
    // Each answer waits this long first (a player that hangs).
    void setAnswerDelayMs(int milliseconds);

    int pauseCalls() const;
    int playCalls() const;
    int statusQueries() const;

    // Shared with the bus object on the player's thread.
    struct State
    {
        mutable QMutex mutex;
        QString status;
        int pauseCalls = 0;
        int playCalls = 0;
        int statusQueries = 0;
        int answerDelayMs = 0;
    };

private:
    QString m_busName;
    std::shared_ptr<State> m_state;
    QThread m_thread;
    FakeMprisPlayerObject *m_object = nullptr;
};
