#pragma once

#include "core/stt/STTBackend.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class SpeechSettings;

// The recogniser that sends the recording to Groq's OpenAI-compatible transcription service as a
// multipart form and returns the text it answers. It holds no model: evict() and prewarm() do
// nothing.
class GroqSTTBackend : public STTBackend
{
public:
    // Gives the API key, or none when no key is stored; may throw. The key is used as given.
    using KeyProvider = std::function<QCoro::Task<std::optional<QString>>()>;
    // Gives the recognition language; none or empty leaves the field out of the request.
    using LanguageProvider = std::function<std::optional<QString>()>;

    static QUrl defaultEndpoint();
    static QString defaultModel(); // "whisper-large-v3-turbo"
    // The Groq key of the secrets store, account "api-key".
    static KeyProvider defaultKeyProvider();
    // The "language" setting: "de" when missing, none when it is the empty text, else as stored.
    static LanguageProvider settingsLanguageProvider(SpeechSettings settings);

    // A server silent this long fails the request …
    static constexpr std::chrono::seconds inactivityTimeout{60};
    // … and one that keeps sending a little fails it after this long in all.
    static constexpr std::chrono::minutes defaultRequestDeadline{5};

    // network: the client that sends the request; null gives the backend a client of its own.
    GroqSTTBackend(QNetworkAccessManager *network, QUrl endpoint, QString model,
                   KeyProvider apiKeyProvider, LanguageProvider languageProvider,
                   std::chrono::milliseconds requestDeadline = defaultRequestDeadline);
    ~GroqSTTBackend() override;

    QCoro::Task<QString> transcribe(QString wavPath) override;
    QCoro::Task<> evict() override;
    QCoro::Task<> prewarm(ParakeetModelLoadCallback onProgress) override;

    // The multipart/form-data body of one request: the file part, then "model", "response_format"
    // and, when language holds a text, "language". A double quote, CR or LF in the file name is
    // percent-encoded and control characters are dropped from the language, so neither can end
    // its line or field early.
    static QByteArray multipartBody(const QByteArray &boundary, const QByteArray &audio,
                                    const QString &fileName, const QString &model,
                                    const std::optional<QString> &language);
    // The trimmed "text" of a successful reply's body. Throws STTError::transcriptionEmpty for
    // no text and the cloud failure for a body that is not such an object.
    static QString transcript(const QByteArray &body);

private:
    QNetworkAccessManager *m_network;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    QUrl m_endpoint;
    QString m_model;
    KeyProvider m_apiKeyProvider;
    LanguageProvider m_languageProvider;
    std::chrono::milliseconds m_requestDeadline;
};
