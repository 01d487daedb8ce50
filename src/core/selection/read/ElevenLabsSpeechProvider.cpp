/*
 * Sends a text to ElevenLabs over HTTP and plays the MP3 that comes back, as a chain of
 * coroutines: speak() awaits fetchAudio(), then play(). What ties them together is m_generation:
 * stop() raises it, and a step that wakes with an older number gives up with CancellationError. A
 * QPointer is tested before the number, since the provider may be destroyed while a step is
 * suspended.
 */
#include "core/selection/read/ElevenLabsSpeechProvider.h"

#include "core/net/HttpExchange.h"
#include "core/net/HttpTransportError.h"
#include "core/net/SecureEndpoint.h"
#include "core/selection/read/SelectionSpeechError.h"
#include "storage/SecretsStore.h"
#include "support/OneShotWait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// A JSON string literal, quotes included.
QByteArray jsonString(const QString &text)
{
    // The text is wrapped in a one-element array to get Qt's escaping, then the brackets are cut
    // off: ["hi"] is 6 bytes, and mid(1, 4) leaves "hi" with its quotes.
    QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QUrl ElevenLabsSpeechProvider::defaultBaseURL()
{
    return QUrl(QStringLiteral("https://api.elevenlabs.io"));
}

ElevenLabsSpeechProvider::KeyProvider ElevenLabsSpeechProvider::keychainKeyProvider()
{
    return []() -> QCoro::Task<std::optional<QString>> {
        co_return co_await SecretsStore::elevenLabs().read(SecretsStore::apiKeyAccount());
    };
}

QString ElevenLabsSpeechProvider::defaultModelID()
{
    return QStringLiteral("eleven_flash_v2_5");
}

ElevenLabsSpeechProvider::ElevenLabsSpeechProvider(QNetworkAccessManager &network,
                                                   PlayerFactory players,
                                                   KeyProvider apiKeyProvider, QUrl baseURL,
                                                   QObject *parent)
    : QObject(parent), m_network(network), m_players(std::move(players)),
      m_apiKeyProvider(std::move(apiKeyProvider)), m_baseURL(std::move(baseURL))
{
    // Q_ASSERT vanishes in release builds, so fetchAudio() tests the finished URL again before the
    // key is sent.
    Q_ASSERT(SecureEndpoint::isAllowed(m_baseURL));
    // The caller's token has no signal of its own.
    m_cancellationWatch.setInterval(std::chrono::milliseconds(50));
    connect(&m_cancellationWatch, &QTimer::timeout, this, [this] {
        // Polled every 50 ms while a speak() is under way; stop() also ends this timer, so it
        // fires no further.
        if (m_callerCancellation.isCancelled())
            stop();
    });
}

std::optional<QUrl> ElevenLabsSpeechProvider::endpoint(const QUrl &baseURL, const QString &voiceID)
{
    // Percent-encoding leaves dots alone, so these ids have to be refused here. An id like "a/b"
    // needs no refusal: it becomes "a%2Fb" and stays one segment.
    if (voiceID.isEmpty() || voiceID == QLatin1String(".") || voiceID == QLatin1String(".."))
        return std::nullopt;
    // What a path segment may hold besides letters, digits and "-._~"; "/" is not among them.
    const QByteArray segment = QUrl::toPercentEncoding(voiceID, "!$&'()*+,;=:@");
    QByteArray base = baseURL.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    // With or without a trailing slash, the base gives the same URL, with no "//" before "v1".
    while (base.endsWith('/'))
        base.chop(1);
    QUrl url = QUrl::fromEncoded(base + "/v1/text-to-speech/" + segment
                                         + "?output_format=mp3_44100_128",
                                 QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QByteArray ElevenLabsSpeechProvider::requestBody(const QString &text, const QString &modelID)
{
    // Joined by hand because QJsonObject sorts its keys, which would put "model_id" before "text".
    return "{\"text\":" + jsonString(text) + ",\"model_id\":" + jsonString(modelID) + '}';
}

QCoro::Task<> ElevenLabsSpeechProvider::speak(QString text,
                                              SelectionSpeechConfiguration configuration,
                                              CancellationToken cancellation)
{
    // Must come before the number is read: stop() raises m_generation, which outdates the previous
    // speak() and leaves the new number to this one. The other way round this call would cancel
    // itself. Blank text, too, silences what was playing.
    stop();
    const quint64 generation = m_generation;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw SelectionSpeechError::emptyText();
    m_callerCancellation = std::move(cancellation);
    m_cancellationWatch.start();
    const QPointer<ElevenLabsSpeechProvider> self(this);
    try {
        const QByteArray audio = co_await fetchAudio(trimmed, std::move(configuration), generation);
        if (!self || !isCurrent(generation))
            throw CancellationError();
        co_await play(audio, generation);
    } catch (...) {
        // A call that was replaced must leave the timer alone, as it now watches the token of its
        // successor.
        if (self && isCurrent(generation))
            m_cancellationWatch.stop();
        throw;
    }
    m_cancellationWatch.stop();
}

QCoro::Task<QByteArray> ElevenLabsSpeechProvider::fetchAudio(
        QString text, SelectionSpeechConfiguration configuration, quint64 generation)
{
    const QPointer<ElevenLabsSpeechProvider> self(this);
    const std::optional<QString> storedKey = co_await m_apiKeyProvider();
    if (!self || !isCurrent(generation))
        throw CancellationError();
    // A missing key and one of blanks only end in the same error; trimming also drops a line break
    // pasted along with the key.
    const QString key = storedKey.value_or(QString()).trimmed();
    if (key.isEmpty())
        throw SelectionSpeechError::missingElevenLabsKey();
    const std::optional<QUrl> url = endpoint(m_baseURL, configuration.elevenLabsVoiceID.trimmed());
    if (!url)
        throw SelectionSpeechError::missingElevenLabsVoice();
    // The key travels in the headers: never in the clear across a network.
    if (!SecureEndpoint::isAllowed(*url))
        throw TextError(QStringLiteral("ElevenLabs: ")
                        + url->adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemovePath)
                                  .toString(QUrl::FullyEncoded)
                        + QStringLiteral(" ist unverschlüsselt — der API-Key wird nur über "
                                         "https gesendet (http nur an diesen Rechner)."));
    QString modelID = configuration.elevenLabsModelID.trimmed();
    if (modelID.isEmpty())
        modelID = defaultModelID();

    QNetworkRequest request(*url);
    request.setRawHeader("xi-api-key", key.toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "audio/mpeg");
    // The stop() at the start of speak() has cancelled the previous token, so each request needs a
    // fresh one.
    m_requestCancellation = CancellationToken();
    const HttpExchange::Outcome outcome =
            co_await HttpExchange::send(m_network, request, "POST", requestBody(text, modelID),
                                        requestTimeout, m_requestCancellation, audioAnswerLimit);
    // Tested before the outcome is looked at, so that a stopped request ends as a cancellation and
    // not as a network error.
    if (!self || !isCurrent(generation))
        throw CancellationError();
    if (outcome.tooLarge)
        throw SelectionSpeechError::playbackFailed();
    // Qt reports a 401 or 404 as a network error as well. The status is therefore tested first, or
    // the user would get a transport error instead of the code.
    if (outcome.status && (*outcome.status < 200 || *outcome.status > 299))
        throw SelectionSpeechError::providerHTTPStatus(*outcome.status);
    if (outcome.error != QNetworkReply::NoError)
        throw HttpTransportError::from(outcome);
    co_return outcome.body;
}

QCoro::Task<> ElevenLabsSpeechProvider::play(QByteArray audio, quint64 generation)
{
    const QPointer<ElevenLabsSpeechProvider> self(this);
    // This local reference keeps the player alive when stop() empties m_player while load() or the
    // pause below is suspended.
    const std::shared_ptr<AudioClipPlayer> player = m_players();
    m_player = player;
    co_await player->load(std::move(audio));
    // Without this test a clip stopped during decoding would still start to play.
    if (!self || !isCurrent(generation))
        throw CancellationError();
    if (!player->play()) {
        m_player.reset();
        throw SelectionSpeechError::playbackFailed();
    }
    while (player->isPlaying()) {
        // stop() cuts the pause short.
        const auto wake = std::make_shared<OneShotWait>();
        m_playbackWake = wake;
        // The lambda holds its own reference to the wait, as the timer may fire after stop() has
        // already finished it. With the provider as context, the timer does nothing once the
        // provider is gone.
        QTimer::singleShot(playbackPollInterval, this, [wake] { wake->finish(); });
        co_await *wake;
        if (!self || !isCurrent(generation))
            throw CancellationError();
    }
    if (!isCurrent(generation))
        throw CancellationError();
    // Only the member is emptied; the local reference still serves for hasFailed().
    m_player.reset();
    // With a sound server gone, "no longer playing" alone would pass for the clip's end.
    if (player->hasFailed())
        throw SelectionSpeechError::playbackFailed();
}

ElevenLabsSpeechProvider::~ElevenLabsSpeechProvider()
{
    // A QPointer to this object is cleared only later, in ~QObject, so a step resumed from here is
    // turned away by the raised number instead.
    stop();
}

void ElevenLabsSpeechProvider::stop()
{
    // Raised first, so that a play() woken by finish() already finds itself outdated. The members
    // below are emptied before they are used, so a nested stop() would find nothing left to do.
    ++m_generation;
    if (const std::shared_ptr<OneShotWait> wake = std::exchange(m_playbackWake, nullptr))
        wake->finish();
    m_cancellationWatch.stop();
    m_requestCancellation.cancel();
    if (const std::shared_ptr<AudioClipPlayer> player = std::exchange(m_player, nullptr))
        player->stop();
}
