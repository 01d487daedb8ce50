#pragma once

#include "core/net/FeedbackSendError.h"
#include "support/JSONValue.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ActiveApplicationReading;
class QNetworkAccessManager;

// Sends the user's feedback, with a block of technical metadata, to the feedback server as a POST
// of JSON to "/api/feedback". The server may answer with the address of the issue it created.
//
// The server is a build setting (VEXLO_FEEDBACK_BASE_URL) without a default: a build that names
// none has no endpoint, and every send fails with notConfigured. The endpoint must be https; plain
// http is accepted only for this machine (tests and local servers).
//
// Lives on the main thread; send() awaits the network without blocking it. Calls interleave at
// the network wait, and each builds its request from its own arguments.
class FeedbackClient : public QObject
{
    Q_OBJECT
public:
    using SendError = FeedbackSendError;
    using Clock = std::function<QDateTime()>;

    static constexpr std::chrono::milliseconds timeout{8000};
    static constexpr qsizetype maximumMessageLength = 4000; // user-perceived characters

    // network: the session to use (nullptr: one of the client's own). activeApp must outlive
    // the client.
    FeedbackClient(std::optional<QUrl> endpoint, QNetworkAccessManager *network, Clock now,
                   const ActiveApplicationReading &activeApp, QObject *parent = nullptr);
    ~FeedbackClient() override;

    // The build's feedback server with the path "/api/feedback"; none when the build names none.
    static std::optional<QUrl> defaultEndpoint();
    // baseUrl with "/api/feedback" appended to its path; none for an empty or unusable address.
    static std::optional<QUrl> endpointFor(const QString &baseUrl);

    const std::optional<QUrl> &endpoint() const { return m_endpoint; }
    bool isConfigured() const { return m_endpoint.has_value(); }

    // Throws FeedbackSendError, HttpTransportError (no answer, or none within the time-out) or
    // JSONFileError (the body could not be encoded). Returns the issue address the server gave,
    // if any.
    QCoro::Task<std::optional<QUrl>> send(QString message, std::optional<QString> contact,
                                          std::optional<QString> reporterName);

    // The "metadata" object of a request built now.
    JSONValue makeMetadata() const;

private:
    std::optional<QUrl> m_endpoint;
    QNetworkAccessManager *m_network;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    Clock m_now;
    const ActiveApplicationReading &m_activeApp;
};
