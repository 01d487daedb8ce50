#pragma once

#include "core/audio/AudioBuffer.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

struct pa_context;
struct pa_mainloop_api;
struct pa_server_info;
struct pa_source_info;
struct pa_threaded_mainloop;
struct pa_time_event;
struct timeval;

// One input source of the sound server: its name (the id stored as the input device), the name
// to show, and its own format.
struct SoundServerSource
{
    QString name;
    QString description;
    AudioFormat format;
    friend bool operator==(const SoundServerSource &, const SoundServerSource &) = default;
};

// The process's one connection to the sound server (PulseAudio, or PipeWire's PulseAudio
// service), run by libpulse on a thread of its own. It keeps the input sources and the default
// source up to date from the server's change events. When the server goes away it reconnects
// with back-off until the server is back, saying so in one log line each way.
//
// Qt Multimedia's own connection tries to reconnect once and then stays cut off for the life of
// the process (and can hang a stream call on the dead connection), so capture, the device list
// and the microphone check all use this one.
//
// The snapshot functions may be called from any thread. The signals are emitted on the server's
// thread while its lock is held: receivers connect with Qt::DirectConnection, must not block,
// and may use the context without taking the lock.
class SoundServer : public QObject
{
    Q_OBJECT
public:
    // Created, and connecting, on first use.
    static SoundServer &shared();

    // Connects to the server the environment names (PULSE_SERVER, else the user's own).
    SoundServer();
    ~SoundServer() override;
    Q_DISABLE_COPY_MOVE(SoundServer)

    // Waits at most `timeout` until the first attempt to connect has an answer.
    void waitForFirstAnswer(std::chrono::milliseconds timeout) const;
    bool isConnected() const;
    // Input sources in the server's order; monitors of outputs are left out.
    QList<SoundServerSource> sources() const;
    // The server's default source when it is an input source, else the first input source.
    std::optional<SoundServerSource> defaultSource() const;

    // Holds the server's lock; does nothing on the server's own thread, which holds it already.
    class Lock
    {
    public:
        explicit Lock(const SoundServer &server);
        ~Lock();
        Q_DISABLE_COPY_MOVE(Lock)

    private:
        pa_threaded_mainloop *m_loop;
        bool m_locked;
    };

    // Under the lock: the context, null while not connected.
    pa_context *context() const { return m_connected ? m_context : nullptr; }
    pa_mainloop_api *api() const;
    // Under the lock: lets the server's thread run until `done` holds or `timeout` has passed.
    // True when `done` held. Not for the server's own thread.
    template<typename Predicate>
    bool waitLocked(Predicate done, std::chrono::milliseconds timeout) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            pauseLocked();
        }
        return true;
    }

Q_SIGNALS:
    // A source came, went or changed its format or name, or the default source changed.
    void sourcesChanged();
    // The connection broke; the context of every stream is gone.
    void connectionLost();

private:
    static void contextStateCallback(pa_context *context, void *self);
    static void serverInfoCallback(pa_context *context, const pa_server_info *info, void *self);
    static void sourceInfoCallback(pa_context *context, const pa_source_info *info, int eol,
                                   void *self);
    static void retryCallback(pa_mainloop_api *api, pa_time_event *event,
                              const struct timeval *time, void *self);

    void subscriptionEventLocked(pa_context *context);
    void connectLocked();
    void handleFailureLocked(int error);
    void refreshLocked();
    void finishQueryLocked();
    void publishLocked();
    void pauseLocked() const;

    pa_threaded_mainloop *m_loop = nullptr;
    // Used on the server's thread, or under the lock.
    pa_context *m_context = nullptr;
    pa_time_event *m_retry = nullptr;
    std::chrono::milliseconds m_backoff;
    bool m_connected = false;
    bool m_everConnected = false;
    bool m_unreachableLogged = false;
    int m_pendingQueries = 0;
    bool m_refreshAgain = false;
    QList<SoundServerSource> m_collected;
    QString m_collectedDefault;

    mutable QMutex m_snapshotLock; // guards the three below
    bool m_answered = false;
    QList<SoundServerSource> m_sources;
    QString m_defaultName;
};
