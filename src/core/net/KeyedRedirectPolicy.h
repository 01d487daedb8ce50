#pragma once

#include <QUrl>

#include <memory>

class QNetworkReply;
class QNetworkRequest;

// How a request that carries a key (an Authorization or x-api-key header, a key in the body)
// follows redirects. Qt's own policy follows a redirect to any host and sends the request's
// headers along, so a wrong base URL, a proxy or a captive portal would receive the key. Here a
// redirect is followed only to the same scheme, host and port (so never from https to http);
// any other ends the reply before a byte goes to the new target, with the redirect's status as
// its HTTP status. Every request that carries a key goes through this, usually by way of
// HttpExchange::send.
//
//     KeyedRedirectPolicy::prepare(request);
//     QNetworkReply *reply = network.post(request, body);
//     const KeyedRedirectPolicy redirects(*reply);
//     ... once finished: redirects.refused()
class KeyedRedirectPolicy
{
public:
    // Same scheme, host and port (a port left out is the scheme's default).
    static bool allows(const QUrl &from, const QUrl &to);

    // Makes the reply of `request` wait for a decision on each redirect; send it only with a
    // KeyedRedirectPolicy watching its reply, which must be made before the event loop runs.
    static void prepare(QNetworkRequest &request);

    explicit KeyedRedirectPolicy(QNetworkReply &reply);

    // True when a redirect was refused: the reply then ended as aborted, its body is empty and
    // its status attribute is the redirect's status.
    bool refused() const { return *m_refused; }

private:
    std::shared_ptr<bool> m_refused;
};
