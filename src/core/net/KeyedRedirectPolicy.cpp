/*
 * Decides for each redirect whether a reply may follow it. prepare() makes the reply ask, and the
 * constructor connects the handler that either allows the hop or aborts the reply. The refusal
 * flag is shared with that handler.
 */
#include "core/net/KeyedRedirectPolicy.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return url.port(443);
    if (scheme == QLatin1String("http"))
        return url.port(80);
    return url.port();
}

} // namespace

bool KeyedRedirectPolicy::allows(const QUrl &from, const QUrl &to)
{
    if (!from.isValid() || !to.isValid() || from.host().isEmpty())
        return false;
    return from.scheme().compare(to.scheme(), Qt::CaseInsensitive) == 0
            && from.host().compare(to.host(), Qt::CaseInsensitive) == 0
            && effectivePort(from) == effectivePort(to);
}

void KeyedRedirectPolicy::prepare(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
}

KeyedRedirectPolicy::KeyedRedirectPolicy(QNetworkReply &reply)
    : m_refused(std::make_shared<bool>(false))
{
    // Each hop allowed is on the first URL's origin, so comparing with that one suffices.
    const QUrl origin = reply.request().url();
    // The handler holds the shared flag and not the policy object, so it stays valid if the policy
    // is destroyed before the reply.
    QObject::connect(&reply, &QNetworkReply::redirected, &reply,
                     [reply = &reply, origin, refused = m_refused](const QUrl &target) {
                         if (allows(origin, target)) {
                             Q_EMIT reply->redirectAllowed();
                             return;
                         }
                         *refused = true;
                         reply->abort();
                     });
}
