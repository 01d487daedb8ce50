#pragma once

#include <QObject>
#include <QString>

class QNetworkReply;

// Bounds what a reply may bring: an announced Content-Length above the limit, or more bytes
// arriving than it, aborts the reply (from the event loop, never inside the reply's own signal).
// A child of the reply, so it goes with it.
class AnswerSizeLimit : public QObject
{
public:
    AnswerSizeLimit(QNetworkReply *reply, qint64 limit);

    bool exceeded() const { return m_exceeded; }

    // The localised "answer too large" for a limit in bytes.
    static QString errorText(qint64 limit);

private:
    void exceed();

    QNetworkReply *m_reply;
    qint64 m_limit;
    bool m_exceeded = false;
};
