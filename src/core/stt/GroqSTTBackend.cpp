/*
 * Transcribes a recording by one HTTP request to a cloud service. transcribe() fetches the key,
 * reads the file, builds the form with multipartBody(), sends it through HttpExchange and hands
 * the reply body to transcript(). The key and the language come from injected functions that are
 * called anew for each request. A missing key, an unreadable file, a refused request or an
 * unusable reply ends in an STTError.
 */
#include "core/stt/GroqSTTBackend.h"

#include "core/net/HttpExchange.h"

#include "models/STTError.h"
#include "models/SpeechSettings.h"
#include "storage/SecretsStore.h"
#include "support/Localization.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar character) {
        return character.category() == QChar::Other_Control;
    });
}

QString withoutControlCharacters(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar character : text) {
        if (character.category() != QChar::Other_Control)
            result.append(character);
    }
    return result;
}

// As browsers write a file name into a form: the quote and the line breaks become %22, %0D, %0A.
QString quotedFileName(const QString &fileName)
{
    QString result = fileName;
    result.replace(QLatin1Char('"'), QStringLiteral("%22"));
    result.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
    result.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return result;
}

// The value is written as it stands, so a caller must remove whatever could disturb the form, as
// multipartBody() does for the language.
void appendTextField(QByteArray &body, const QByteArray &boundary, const QByteArray &name,
                     const QString &value)
{
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    body += value.toUtf8();
    body += "\r\n";
}

// A null error means success; bytes may then still be empty, for an empty file.
struct FileContents
{
    QByteArray bytes;
    QString error;
};

FileContents readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QByteArray(), file.errorString()};
    FileContents contents{file.readAll(), QString()};
    // readAll() has no failure result of its own, so the file's error state is checked afterwards.
    // Bytes read before a failure are discarded, so that half a recording is not sent as a whole
    // one.
    if (file.error() != QFileDevice::NoError)
        contents = {QByteArray(), file.errorString()};
    return contents;
}

} // namespace

QUrl GroqSTTBackend::defaultEndpoint()
{
    static const QUrl endpoint(
            QStringLiteral("https://api.groq.com/openai/v1/audio/transcriptions"));
    return endpoint;
}

QString GroqSTTBackend::defaultModel()
{
    return QStringLiteral("whisper-large-v3-turbo");
}

GroqSTTBackend::KeyProvider GroqSTTBackend::defaultKeyProvider()
{
    return []() -> QCoro::Task<std::optional<QString>> {
        co_return co_await SecretsStore::groq().read(SecretsStore::apiKeyAccount());
    };
}

GroqSTTBackend::LanguageProvider GroqSTTBackend::settingsLanguageProvider(SpeechSettings settings)
{
    // The setting is looked up when the provider is called, not when it is made.
    return [settings]() -> std::optional<QString> {
        const QString language = settings.language();
        if (language.isEmpty())
            return std::nullopt;
        return language;
    };
}

GroqSTTBackend::GroqSTTBackend(QNetworkAccessManager *network, QUrl endpoint, QString model,
                               KeyProvider apiKeyProvider, LanguageProvider languageProvider,
                               std::chrono::milliseconds requestDeadline)
    : m_network(network), m_endpoint(std::move(endpoint)), m_model(std::move(model)),
      m_apiKeyProvider(std::move(apiKeyProvider)), m_languageProvider(std::move(languageProvider)),
      m_requestDeadline(requestDeadline)
{
    // m_network is the pointer used for sending in both cases; m_ownNetwork is filled only when no
    // client was passed, and a client that was passed stays the caller's to keep alive.
    if (!m_network) {
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        m_network = m_ownNetwork.get();
    }
}

GroqSTTBackend::~GroqSTTBackend() = default;

QByteArray GroqSTTBackend::multipartBody(const QByteArray &boundary, const QByteArray &audio,
                                         const QString &fileName, const QString &model,
                                         const std::optional<QString> &language)
{
    QByteArray body;
    // The extra 1024 bytes leave room for the part headers and text fields, so that appending them
    // after a large recording seldom needs a second allocation.
    body.reserve(audio.size() + 1024);
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\""
            + quotedFileName(fileName).toUtf8() + "\"\r\n";
    body += "Content-Type: audio/wav\r\n\r\n";
    body += audio;
    body += "\r\n";
    appendTextField(body, boundary, "model", model);
    appendTextField(body, boundary, "response_format", QStringLiteral("json"));
    // The check is repeated after cleaning because a language made up only of control characters
    // becomes empty, and then the field is left out as well.
    if (language) {
        const QString value = withoutControlCharacters(*language);
        if (!value.isEmpty())
            appendTextField(body, boundary, "language", value);
    }
    // The two dashes after the boundary mark the end of the whole form, not the start of another
    // part.
    body += "--" + boundary + "--\r\n";
    return body;
}

// The checks run in order of cost: a missing or unusable key fails before the file is read, and a
// file that cannot be read fails before anything is sent.
QCoro::Task<QString> GroqSTTBackend::transcribe(QString wavPath)
{
    std::optional<QString> key;
    std::optional<QString> locked;
    try {
        key = co_await m_apiKeyProvider();
    } catch (const SecretsStoreError &error) {
        // Other store errors leave the key empty, so they are reported below as a missing key,
        // just like any other exception.
        if (error.errorCase() == SecretsStoreError::Case::Locked)
            locked = error.userText();
    } catch (...) {
        key.reset();
    }
    // A key in a locked keyring is not a missing one: say what the user has to do.
    if (locked)
        throw STTError::cloudTranscriptionFailed(*locked);
    if (!key || key->isEmpty())
        throw STTError::cloudTranscriptionFailed(Lni(QStringLiteral("error.stt.cloudnokey")));
    // A line break would end the header early and smuggle in headers of its own: never sent.
    if (hasControlCharacter(*key))
        throw STTError::cloudTranscriptionFailed(Lni(QStringLiteral("error.stt.cloudbadkey")));

    // Reading runs on a pool thread, so a long recording does not block the calling thread. The
    // path goes along as a copy.
    const FileContents file = co_await QtConcurrent::run(readWholeFile, wavPath);
    if (!file.error.isNull())
        throw STTError::cloudTranscriptionFailed(file.error);

    // A fresh UUID for each request makes it practically impossible for the boundary to occur
    // inside the audio. The same value must stand in the Content-Type header and in the body.
    const QByteArray boundary =
            "vexlo-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    QNetworkRequest request(m_endpoint);
    request.setTransferTimeout(int(std::chrono::milliseconds(inactivityTimeout).count()));
    // The header must be one line; the control character check above has ensured that for the key.
    request.setRawHeader("Authorization", "Bearer " + key->toUtf8());
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    const QByteArray body =
            multipartBody(boundary, file.bytes, QFileInfo(wavPath).fileName(), m_model,
                          m_languageProvider ? m_languageProvider() : std::nullopt);

    // The transfer time-out ends a silent server; the deadline also ends one that trickles.
    const HttpExchange::Outcome outcome = co_await HttpExchange::send(
            *m_network, request, QByteArrayLiteral("POST"), body, m_requestDeadline);
    if (outcome.timedOut)
        throw STTError::timeout();
    // The status is looked at before the error because Qt also reports replies such as 401 as
    // errors; this way the user sees the status number. Without a status, as when no connection
    // came about, the error text is what there is to show.
    if (!outcome.status) {
        if (outcome.error != QNetworkReply::NoError)
            throw STTError::cloudTranscriptionFailed(outcome.errorText);
    } else if (*outcome.status < 200 || *outcome.status > 299) {
        throw STTError::cloudTranscriptionFailed(
                Lni(QStringLiteral("error.stt.cloudstatus"), *outcome.status));
    } else if (outcome.error != QNetworkReply::NoError) {
        // A status of success whose body broke off on the way.
        throw STTError::cloudTranscriptionFailed(outcome.errorText);
    }

    co_return transcript(outcome.body);
}

QString GroqSTTBackend::transcript(const QByteArray &body)
{
    // Malformed JSON gives a null document, whose object() is empty, so the lookup is harmless and
    // the one check below covers bad JSON, a non-object and a "text" that is missing or not a
    // string.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue text = document.object().value(QStringLiteral("text"));
    if (!document.isObject() || !text.isString())
        throw STTError::cloudTranscriptionFailed(Lni(QStringLiteral("error.stt.cloudbadresponse")));

    const QString trimmed = text.toString().trimmed();
    // Silence can come back as a valid reply with blank text; it gets its own error, apart from
    // the malformed reply.
    if (trimmed.isEmpty())
        throw STTError::transcriptionEmpty();
    return trimmed;
}

// With no model in memory there is nothing to release, so the task completes at once.
QCoro::Task<> GroqSTTBackend::evict()
{
    co_return;
}

QCoro::Task<> GroqSTTBackend::prewarm(ParakeetModelLoadCallback)
{
    co_return;
}
