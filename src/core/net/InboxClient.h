#pragma once

#include "storage/TranscriptionEntry.h"
#include "support/JSONValue.h"
#include "support/Result.h"
#include "support/SerialWorker.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// Posts each finished dictation as a card to the user's inbox service: over https to any host,
// or over plain http to this machine only. Cards go out one at a time, in the order they were
// sent, on a thread of its own; the client never retries and never throws, every failure is one
// log line and a false result.
class InboxClient
{
public:
    static constexpr std::chrono::milliseconds requestTimeout{5000};

    InboxClient();

    // Plain HTTP to "localhost", port 3850, path "/api/inbox/cards".
    static QUrl defaultEndpoint();

    // True when the server accepted the card (a status from 200 to 299; redirects are not
    // followed). `endpoint` is the address as the user stored it; none means the default. An
    // address that does not parse is refused like one that is not allowed.
    QCoro::Task<bool> send(TranscriptionEntry entry, std::optional<QString> endpoint = std::nullopt);

    // Waits at most `timeout` for the queued cards (at quit, tests).
    bool drain(std::chrono::milliseconds timeout) { return m_worker.drain(timeout); }

    // https to any host; http only to "localhost", "127.0.0.1" or "::1". Any thread.
    static bool isAllowedEndpoint(const QUrl &url);
    // The address a card goes to: the default for none, else the stored text parsed strictly
    // and allowed; otherwise the line to log, which shows no user name, password or query.
    static Result<QUrl, QString> resolvedEndpoint(const std::optional<QString> &endpoint);
    // The text trimmed; beyond 60 characters cut at the last space within them, plus "…".
    static QString makeTitle(const QString &text);
    static JSONValue card(const TranscriptionEntry &entry);

private:
    static bool post(const TranscriptionEntry &entry, const std::optional<QString> &endpoint);

    SerialWorker m_worker;
};
