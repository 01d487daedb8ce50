/*
 * Asks media players over D-Bus whether they are playing, and pauses and resumes them. Each public
 * call first finds the matching bus names owned at that moment through runningNames, then
 * addresses those instances one after another. pause stores the names it sent a pause to, and play
 * takes that list out again, so players that were already silent are not started. A failed or late
 * reply counts as not running or not playing.
 */
#include "platform/mpris/MprisMediaPlayerHost.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

QString mprisName(const char *suffix)
{
    return QStringLiteral("org.mpris.MediaPlayer2.") + QLatin1String(suffix);
}

} // namespace

MprisMediaPlayerHost::BusNames MprisMediaPlayerHost::standardBusNames()
{
    return {
            {MediaPlayer::music,
             {mprisName("rhythmbox"), mprisName("GnomeMusic"), mprisName("elisa"),
              mprisName("Lollypop"), mprisName("io.bassi.Amberol"), mprisName("audacious"),
              mprisName("quodlibet"), mprisName("strawberry"), mprisName("clementine")}},
            {MediaPlayer::spotify, {mprisName("spotify")}},
    };
}

MprisMediaPlayerHost::MprisMediaPlayerHost(QDBusConnection connection, BusNames busNames)
    : m_connection(std::move(connection)), m_busNames(std::move(busNames))
{ }

bool MprisMediaPlayerHost::isPlaying(MediaPlayer player)
{
    const QStringList names = runningNames(player);
    // Stops at the first instance that is playing, which spares the blocking calls to the others.
    return std::any_of(names.cbegin(), names.cend(),
                       [this](const QString &name) { return isPlaying(name); });
}

void MprisMediaPlayerHost::pause(MediaPlayer player)
{
    QStringList paused;
    for (const QString &name : runningNames(player)) {
        if (isPlaying(name)) {
            call(name, QStringLiteral("Pause"));
            paused.append(name);
        }
    }
    // This replaces the list from an earlier pause, even with an empty one, so pauses do not nest:
    // each needs its own play before the next.
    m_pausedNames.insert(player, paused);
}

void MprisMediaPlayerHost::play(MediaPlayer player)
{
    // take removes the entry, so a second play without a pause between them does nothing. A player
    // may have quit since it was paused, hence the check against the names running now.
    const QStringList paused = m_pausedNames.take(player);
    const QStringList running = runningNames(player);
    for (const QString &name : paused) {
        if (running.contains(name))
            call(name, QStringLiteral("Play"));
    }
}

QStringList MprisMediaPlayerHost::runningNames(MediaPlayer player) const
{
    const QStringList wanted = m_busNames.value(player);
    if (wanted.isEmpty() || !m_connection.isConnected())
        return {};
    // ListNames lists names that have an owner now; activatable names are not among them.
    QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    const QDBusMessage reply = m_connection.call(message, QDBus::Block, int(callTimeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QStringList owned = reply.arguments().constFirst().toStringList();
    QStringList running;
    for (const QString &name : wanted) {
        // The dot keeps longer names apart: "org.mpris.MediaPlayer2.spotify.instance42" belongs to
        // "org.mpris.MediaPlayer2.spotify", but "org.mpris.MediaPlayer2.spotifyd" does not. The
        // name kept is the one on the bus, suffix included, so later calls reach that very
        // instance.
        const QString instancePrefix = name + QStringLiteral(".instance");
        for (const QString &candidate : owned) {
            if (candidate == name || candidate.startsWith(instancePrefix))
                running.append(candidate);
        }
    }
    return running;
}

bool MprisMediaPlayerHost::isPlaying(const QString &busName) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(
            busName, objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
    message << playerInterface << QStringLiteral("PlaybackStatus");
    message.setAutoStartService(false);
    const QDBusMessage reply = m_connection.call(message, QDBus::Block, int(callTimeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Properties.Get returns its value inside a D-Bus variant, which has to be unwrapped before
    // the text can be read. "Paused" and "Stopped" both give false.
    const QVariant status = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return status.toString() == QLatin1String("Playing");
}

void MprisMediaPlayerHost::call(const QString &busName, const QString &method) const
{
    QDBusMessage message =
            QDBusMessage::createMethodCall(busName, objectPath, playerInterface, method);
    message.setAutoStartService(false);
    // The reply is not looked at, but waiting for it means one instance has answered or timed out
    // before the next is called.
    m_connection.call(message, QDBus::Block, int(callTimeout.count()));
}
