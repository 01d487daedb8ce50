// Media pausing over MPRIS on the test session's bus, whose daemon starts no services: against
// small fake players, and once against a real mpv with its MPRIS plug-in.

#include "FakeMprisPlayer.h"
#include "core/desktop/MediaRemoteController.h"
#include "platform/mpris/MprisMediaPlayerHost.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString spotifyName = QStringLiteral("org.mpris.MediaPlayer2.spotify");
const QString rhythmboxName = QStringLiteral("org.mpris.MediaPlayer2.rhythmbox");

QString playbackStatus(const QString &busName)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
            busName, QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
    message.setAutoStartService(false);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

QStringList ownedNames(const QString &prefix)
{
    QStringList names;
    for (const QString &name :
         QDBusConnection::sessionBus().interface()->registeredServiceNames().value()) {
        if (name.startsWith(prefix))
            names.append(name);
    }
    return names;
}

} // namespace

class TestMediaRemote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

    // One Pause at the start, one Play at the end, and nothing more.
    void pausesAndResumesAPlayingPlayer()
    {
        FakeMprisPlayer spotify(spotifyName);
        QVERIFY(spotify.start(QStringLiteral("Playing")));
        MprisMediaPlayerHost host;
        MediaRemoteController controller(host, [] { return true; });

        controller.pauseIfPlaying();
        QCOMPARE(spotify.pauseCalls(), 1);
        QCOMPARE(spotify.status(), QStringLiteral("Paused"));
        QCOMPARE(controller.pausedPlayers(), QSet<MediaPlayer>{MediaPlayer::spotify});

        controller.resumeIfWePaused();
        controller.resumeIfWePaused();
        QCOMPARE(spotify.playCalls(), 1);
        QCOMPARE(spotify.pauseCalls(), 1);
        QCOMPARE(spotify.status(), QStringLiteral("Playing"));
        QVERIFY(controller.pausedPlayers().isEmpty());
    }

    void settingOffTouchesNothing()
    {
        FakeMprisPlayer spotify(spotifyName);
        QVERIFY(spotify.start(QStringLiteral("Playing")));
        MprisMediaPlayerHost host;
        MediaRemoteController controller(host, [] { return false; });
        controller.pauseIfPlaying();
        controller.resumeIfWePaused();
        QCOMPARE(spotify.statusQueries(), 0);
        QCOMPARE(spotify.pauseCalls(), 0);
        QCOMPARE(spotify.playCalls(), 0);
    }

    // Paused by the user before the dictation, or started by the user during it: not ours.
    void playersTheUserControlsAreLeftAlone()
    {
        FakeMprisPlayer spotify(spotifyName);
        QVERIFY(spotify.start(QStringLiteral("Paused")));
        MprisMediaPlayerHost host;
        MediaRemoteController controller(host, [] { return true; });
        controller.pauseIfPlaying();
        spotify.setStatus(QStringLiteral("Playing"));
        controller.resumeIfWePaused();
        QCOMPARE(spotify.pauseCalls(), 0);
        QCOMPARE(spotify.playCalls(), 0);
    }

    // A player without an owner on the bus is never asked (the bus would otherwise start it when
    // it can), and the music player is controlled on its own.
    void playerThatIsNotRunningIsNeverAsked()
    {
        QVERIFY(ownedNames(spotifyName).isEmpty());
        FakeMprisPlayer rhythmbox(rhythmboxName);
        QVERIFY(rhythmbox.start(QStringLiteral("Playing")));
        MprisMediaPlayerHost host;
        MediaRemoteController controller(host, [] { return true; });

        QElapsedTimer clock;
        clock.start();
        controller.pauseIfPlaying();
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(controller.pausedPlayers(), QSet<MediaPlayer>{MediaPlayer::music});
        QCOMPARE(rhythmbox.pauseCalls(), 1);

        // Spotify comes up during the dictation: the end of the run leaves it alone.
        FakeMprisPlayer spotify(spotifyName);
        QVERIFY(spotify.start(QStringLiteral("Playing")));
        controller.resumeIfWePaused();
        QCOMPARE(rhythmbox.playCalls(), 1);
        QCOMPARE(spotify.statusQueries(), 0);
        QCOMPARE(spotify.playCalls(), 0);
        QVERIFY(ownedNames(QStringLiteral("org.mpris.MediaPlayer2.")).size() == 2);
    }

    // A player that hangs costs the dictation's start at most a few short time-outs.
    void hungPlayerCountsAsNotPlaying()
    {
        FakeMprisPlayer spotify(spotifyName);
        QVERIFY(spotify.start(QStringLiteral("Playing")));
        spotify.setAnswerDelayMs(3000);
        MprisMediaPlayerHost host;
        MediaRemoteController controller(host, [] { return true; });
        QElapsedTimer clock;
        clock.start();
        controller.pauseIfPlaying();
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(controller.pausedPlayers().isEmpty());
        spotify.setAnswerDelayMs(0);
    }

    void realMpvIsPausedAndResumed()
    {
        const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
        QVERIFY2(!mpv.isEmpty() && QFile::exists(QStringLiteral("/etc/mpv/scripts/mpris.so")),
                 "mpv with mpv-mpris is missing; run scripts/install-deps");
        QProcess player;
        player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player.start(mpv,
                     {QStringLiteral("--no-video"), QStringLiteral("--no-terminal"),
                      QStringLiteral("--ao=null"), QStringLiteral("--loop-file=inf"),
                      QStringLiteral("av://lavfi:sine=frequency=440:duration=30")});
        QVERIFY(player.waitForStarted(5000));
        const QString prefix = QStringLiteral("org.mpris.MediaPlayer2.mpv");
        QVERIFY(QTest::qWaitFor([&] { return !ownedNames(prefix).isEmpty(); }, 15000));
        const QString name = ownedNames(prefix).first();
        QVERIFY(QTest::qWaitFor([&] { return playbackStatus(name) == QLatin1String("Playing"); },
                                10000));

        MprisMediaPlayerHost host(QDBusConnection::sessionBus(), {{MediaPlayer::music, {prefix}}});
        MediaRemoteController controller(host, [] { return true; });
        controller.pauseIfPlaying();
        QCOMPARE(controller.pausedPlayers(), QSet<MediaPlayer>{MediaPlayer::music});
        QVERIFY(QTest::qWaitFor([&] { return playbackStatus(name) == QLatin1String("Paused"); },
                                5000));
        controller.resumeIfWePaused();
        QVERIFY(QTest::qWaitFor([&] { return playbackStatus(name) == QLatin1String("Playing"); },
                                5000));

        player.terminate();
        player.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestMediaRemote)
#include "TestMediaRemote.moc"
