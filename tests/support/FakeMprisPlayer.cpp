/*
 * Runs a scripted media player on its own thread and session bus connection. start() moves a bus
 * object to that thread and has it claim the name there; D-Bus calls then reach its slots on that
 * thread, while the test reads and changes the same state from outside. Both sides hold the state
 * through a shared pointer and lock its mutex for access. stop() undoes this in reverse and ends
 * the thread.
 */
#include "FakeMprisPlayer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QUuid>

// The org.mpris.MediaPlayer2.Player part that the media controller uses.
class FakeMprisPlayerObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)

public:
    explicit FakeMprisPlayerObject(std::shared_ptr<FakeMprisPlayer::State> state)
        : m_state(std::move(state))
    { }

    // The query is counted after the delay, so a caller that gave up early is still counted once
    // the sleep ends.
    QString playbackStatus() const
    {
        wait();
        QMutexLocker locker(&m_state->mutex);
        ++m_state->statusQueries;
        return m_state->status;
    }

    // Called on the player's thread.
    Q_INVOKABLE bool connectAndOwn(const QString &busName)
    {
        // connectToBus() returns the existing connection for a name already in use; a fresh UUID
        // gives every start a connection of its own.
        m_connectionName =
                QStringLiteral("fake-mpris-") + QUuid::createUuid().toString(QUuid::Id128);
        QDBusConnection connection =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
        if (!connection.isConnected())
            return false;
        // The object goes on the bus before the service name, so a client that sees the name
        // appear finds the player there. Invokable methods are not covered by these export flags
        // and stay off the bus.
        if (!connection.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), this,
                                       QDBusConnection::ExportAllSlots
                                               | QDBusConnection::ExportAllProperties))
            return false;
        return connection.registerService(busName);
    }
    Q_INVOKABLE void disconnectFromBus()
    {
        if (m_connectionName.isEmpty())
            return;
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connectionName.clear();
    }

public Q_SLOTS:
    void Pause()
    {
        wait();
        QMutexLocker locker(&m_state->mutex);
        ++m_state->pauseCalls;
        m_state->status = QStringLiteral("Paused");
    }
    void Play()
    {
        wait();
        QMutexLocker locker(&m_state->mutex);
        ++m_state->playCalls;
        m_state->status = QStringLiteral("Playing");
    }

private:
    // Copies the delay under the lock but sleeps without it, so the test can still read the state
    // meanwhile. The sleep blocks the player's thread and calls queue up: with 200 ms, two calls
    // sent together are answered after about 200 and 400 ms.
    void wait() const
    {
        int delay = 0;
        {
            QMutexLocker locker(&m_state->mutex);
            delay = m_state->answerDelayMs;
        }
        if (delay > 0)
            QThread::msleep(delay);
    }

    std::shared_ptr<FakeMprisPlayer::State> m_state;
    QString m_connectionName;
};

FakeMprisPlayer::FakeMprisPlayer(QString busName)
    : m_busName(std::move(busName)), m_state(std::make_shared<State>())
{ }

FakeMprisPlayer::~FakeMprisPlayer()
{
    stop();
}

bool FakeMprisPlayer::start(const QString &status)
{
    // Stopping first makes a restart possible. The call counters are not reset by it and run on
    // across restarts.
    stop();
    setStatus(status);
    m_thread.start();
    m_object = new FakeMprisPlayerObject(m_state);
    m_object->moveToThread(&m_thread);
    bool owned = false;
    // Blocks until the player's thread has tried to take the name, so the result is final on
    // return. After a false result the thread and object remain until stop() or the destructor.
    QMetaObject::invokeMethod(m_object, "connectAndOwn", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(bool, owned), Q_ARG(QString, m_busName));
    return owned;
}

void FakeMprisPlayer::stop()
{
    // Makes a second stop, or one before start(), do nothing.
    if (!m_object)
        return;
    // Blocking here means the connection is closed before the thread is told to quit.
    QMetaObject::invokeMethod(m_object, "disconnectFromBus", Qt::BlockingQueuedConnection);
    // The object belongs to the player's thread, so its deletion is requested there rather than
    // done from this one.
    QMetaObject::invokeMethod(m_object, "deleteLater");
    m_object = nullptr;
    m_thread.quit();
    m_thread.wait();
}

QString FakeMprisPlayer::status() const
{
    QMutexLocker locker(&m_state->mutex);
    return m_state->status;
}

void FakeMprisPlayer::setStatus(const QString &status)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->status = status;
}

void FakeMprisPlayer::setAnswerDelayMs(int milliseconds)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->answerDelayMs = milliseconds;
}

int FakeMprisPlayer::pauseCalls() const
{
    QMutexLocker locker(&m_state->mutex);
    return m_state->pauseCalls;
}

int FakeMprisPlayer::playCalls() const
{
    QMutexLocker locker(&m_state->mutex);
    return m_state->playCalls;
}

int FakeMprisPlayer::statusQueries() const
{
    QMutexLocker locker(&m_state->mutex);
    return m_state->statusQueries;
}

#include "FakeMprisPlayer.moc"
