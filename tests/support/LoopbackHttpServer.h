#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QThread>
#include <QUrl>

#include <deque>
#include <functional>

// A small HTTP/1.1 server on 127.0.0.1 (or another loopback address) for tests that talk to cloud services at the wire.
// It runs on a thread of its own, so blocking and asynchronous clients both work; it records every
// request as it arrived and answers from a script.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request
    {
        QByteArray raw; // head and body exactly as received
        QByteArray method;
        QByteArray target; // path and query as sent
        QByteArray path;
        QByteArray query;
        Headers headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const; // case-insensitive, empty when absent
        bool hasHeader(const QByteArray &name) const;
    };

    struct Response
    {
        int status = 200;
        QByteArray reason; // empty: a standard reason phrase
        Headers headers;
        QByteArray body;
        int delayMs = 0; // wait before answering
        bool dropConnection = false; // close without answering
        bool omitContentLength = false; // end the body by closing the connection
        qint64 announcedLength = -1; // a Content-Length that differs from the body (short bodies)
        int chunkSize = 0; // >0: send the body in pieces of this size ...
        int chunkDelayMs = 0; // ... with this pause between them
        bool endless = false; // the pieces start over at the end, until the client goes away

        static Response json(const QByteArray &body, int status = 200);
        static Response text(const QByteArray &body, int status = 200);
        // A 200 whose body goes out in pieces of chunkSize bytes, chunkDelayMs apart.
        static Response inPieces(const QByteArray &body, int chunkSize, int chunkDelayMs);
        // A 200 without a length whose body never ends: `piece` again and again.
        static Response endlessly(const QByteArray &piece, int chunkDelayMs = 1);
    };

    using Handler = std::function<Response(const Request &)>;

    explicit LoopbackHttpServer(QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    // Starts listening on an ephemeral port; false when no port could be opened. A second host
    // is another address of the loopback network, such as 127.0.0.2.
    bool start(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    quint16 port() const;
    QUrl url(const QString &pathAndQuery = QString()) const;

    // Scripted answers are used in order; when none is left the handler answers (default: 404).
    void enqueue(const Response &response);
    void setHandler(Handler handler);

    QList<Request> requests() const;
    int requestCount() const;
    int connectionCount() const;
    // Runs the caller's event loop until that many requests arrived or the time ran out.
    bool waitForRequests(int count, int timeoutMs = 5000) const;
    void clear();

    // Called on the server thread.
    Response answer(const Request &request);
    void record(const Request &request);
    void countConnection();

private:
    QThread m_thread;
    QObject *m_worker = nullptr;
    QHostAddress m_address;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    std::deque<Response> m_script;
    Handler m_handler;
    QList<Request> m_requests;
    int m_connections = 0;
};
