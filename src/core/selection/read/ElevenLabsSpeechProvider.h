#pragma once

#include "core/selection/read/AudioClipPlayer.h"
#include "core/selection/read/SelectionSpeechServicing.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class OneShotWait;
class QNetworkAccessManager;

// Reads aloud with ElevenLabs: the text goes to its text-to-speech API, the MP3 that comes back
// is played whole. Main thread.
//
// The key travels only in the "xi-api-key" header, only over https (plain http only to this
// machine) and never to another origin than the one asked; it reaches no log line. Each speak()
// first stops what the previous one started, its request included.
class ElevenLabsSpeechProvider : public QObject, public SelectionSpeechServicing
{
    Q_OBJECT
public:
    // Gives the stored key, or none; may throw (the key store's error is passed on).
    using KeyProvider = std::function<QCoro::Task<std::optional<QString>>()>;
    // A fresh player for each clip.
    using PlayerFactory = std::function<std::unique_ptr<AudioClipPlayer>()>;

    static constexpr std::chrono::seconds requestTimeout{60};
    // More audio than any selection gives; a larger answer is not decoded.
    static constexpr qint64 audioAnswerLimit = 25 * 1000 * 1000;
    static constexpr std::chrono::milliseconds playbackPollInterval{120};

    static QUrl defaultBaseURL();
    // The ElevenLabs item of the secrets store, account "api-key".
    static KeyProvider keychainKeyProvider();

    // network: shared, not owned. Tests pass a loopback base URL.
    ElevenLabsSpeechProvider(QNetworkAccessManager &network, PlayerFactory players,
                             KeyProvider apiKeyProvider = keychainKeyProvider(),
                             QUrl baseURL = defaultBaseURL(), QObject *parent = nullptr);
    ~ElevenLabsSpeechProvider() override;

    // Throws SelectionSpeechError (blank text, no key, no usable voice, an HTTP status outside
    // 200 to 299, playback that failed or an answer too large to play), the key store's error,
    // HttpTransportError, AudioDecodingError, or CancellationError when stopped.
    QCoro::Task<> speak(QString text, SelectionSpeechConfiguration configuration,
                        CancellationToken cancellation = CancellationToken()) override;
    void stop() override;

    bool isPlaying() const { return m_player && m_player->isPlaying(); }

    // base + "/v1/text-to-speech/" + the voice id percent-encoded as a single path segment
    // ("/" encoded too), with "output_format=mp3_44100_128". None for a voice id that is
    // empty, "." or ".." (a dot segment would leave the authenticated path).
    static std::optional<QUrl> endpoint(const QUrl &baseURL, const QString &voiceID);
    // {"text":…,"model_id":…} in that order, compact.
    static QByteArray requestBody(const QString &text, const QString &modelID);
    static QString defaultModelID();

private:
    QCoro::Task<QByteArray> fetchAudio(QString text, SelectionSpeechConfiguration configuration,
                                       quint64 generation);
    QCoro::Task<> play(QByteArray audio, quint64 generation);
    bool isCurrent(quint64 generation) const { return m_generation == generation; }

    QNetworkAccessManager &m_network;
    PlayerFactory m_players;
    KeyProvider m_apiKeyProvider;
    QUrl m_baseURL;

    // Counts speak() and stop() calls: a speak() whose number is no longer current was stopped.
    quint64 m_generation = 0;
    CancellationToken m_requestCancellation;
    CancellationToken m_callerCancellation;
    std::shared_ptr<AudioClipPlayer> m_player;
    std::shared_ptr<OneShotWait> m_playbackWake; // the pause between two looks at the player
    QTimer m_cancellationWatch;
};
