/*
 * Watches a reply's headers and progress and aborts it once it proves too large.
 */
#include "core/net/AnswerSizeLimit.h"

#include "support/Localization.h"

#include <QNetworkReply>
#include <QNetworkRequest>

AnswerSizeLimit::AnswerSizeLimit(QNetworkReply *reply, qint64 limit)
    : QObject(reply), m_reply(reply), m_limit(limit)
{
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // A reply that announces no length passes here and is held by the byte count below.
        if (length.isValid() && length.toLongLong() > m_limit)
            exceed();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > m_limit)
            exceed();
    });
}

QString AnswerSizeLimit::errorText(qint64 limit)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    // Rounds up to whole mebibytes: 1048576 bytes give 1, one byte more gives 2.
    return Lni(QStringLiteral("error.http.answer_too_large"),
               qint64((limit + mebibyte - 1) / mebibyte));
}

void AnswerSizeLimit::exceed()
{
    // Progress can report an excess repeatedly; the flag keeps it to one queued abort.
    if (m_exceeded)
        return;
    m_exceeded = true;
    QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}
