/*
 * Serves scripted HTTP/1.1 answers over real sockets. `start` puts a Worker on the server thread,
 * and its QTcpServer gives every accepted socket a Connection. A Connection buffers bytes, cuts
 * off one complete request at a time, records it and sends what `answer` picks: the oldest queued
 * response, else the handler's. Script, handler, recorded requests and connection count are shared
 * with the test's thread under `m_mutex`, while sockets and timers stay on the server thread.
 */
#include "LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray reasonPhrase(int status)
{
    static const QHash<int, QByteArray> phrases = {{200, "OK"},
                                                   {201, "Created"},
                                                   {204, "No Content"},
                                                   {206, "Partial Content"},
                                                   {301, "Moved Permanently"},
                                                   {302, "Found"},
                                                   {303, "See Other"},
                                                   {304, "Not Modified"},
                                                   {307, "Temporary Redirect"},
                                                   {308, "Permanent Redirect"},
                                                   {400, "Bad Request"},
                                                   {401, "Unauthorized"},
                                                   {403, "Forbidden"},
                                                   {404, "Not Found"},
                                                   {408, "Request Timeout"},
                                                   {413, "Payload Too Large"},
                                                   {429, "Too Many Requests"},
                                                   {500, "Internal Server Error"},
                                                   {502, "Bad Gateway"},
                                                   {503, "Service Unavailable"},
                                                   {504, "Gateway Timeout"}};
    return phrases.value(status, "Status");
}

// One client connection, a child of its socket and so deleted with it after the disconnect.
// `m_busy` is set while a delayed or piecewise answer is under way and holds back parsing, so that
// answers leave in the order of their requests.
class Connection : public QObject
{
public:
    Connection(QTcpSocket *socket, LoopbackHttpServer *server)
        : QObject(socket), m_socket(socket), m_server(server)
    {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::readAvailable);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void readAvailable()
    {
        m_buffer += m_socket->readAll();
        // One read may bring several requests. Parsing stops at an incomplete one or when an
        // answer is still under way; the remaining bytes wait in the buffer.
        while (!m_busy && parseOne()) { }
    }

    // Takes one complete request off the buffer and answers it; false when more bytes are needed.
    bool parseOne()
    {
        // The buffer stays untouched until the request is complete, so after a false return the
        // next bytes lead to a fresh parse from the head.
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QByteArray head = m_buffer.left(headEnd);
        const QList<QByteArray> lines = head.split('\n');
        LoopbackHttpServer::Request request;
        // value() gives empty parts when the request line is too short, where at() would be out of
        // range.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        // "/v1/items?limit=5" gives the path "/v1/items" and the query "limit=5"; without a
        // question mark the path is the whole target.
        const qsizetype question = request.target.indexOf('?');
        request.path = question < 0 ? request.target : request.target.left(question);
        request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
        for (qsizetype index = 1; index < lines.size(); ++index) {
            const QByteArray line = lines.at(index).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        qsizetype consumed = headEnd + 4;
        if (request.header("transfer-encoding").toLower() == "chunked") {
            QByteArray body;
            qsizetype position = consumed;
            // Each chunk is a hexadecimal size line, the data and a line break. For
            // "5\r\nhello\r\n0\r\n\r\n" the position moves 3 bytes to the data, 7 to the next size
            // line, 3 past it and 2 past the final break, so 15 bytes are consumed and the body is
            // "hello".
            for (;;) {
                const qsizetype lineEnd = m_buffer.indexOf("\r\n", position);
                if (lineEnd < 0)
                    return false;
                bool ok = false;
                const qsizetype size =
                        m_buffer.mid(position, lineEnd - position).trimmed().toLongLong(&ok, 16);
                if (!ok)
                    return false;
                position = lineEnd + 2;
                if (m_buffer.size() < position + size + 2)
                    return false;
                body += m_buffer.mid(position, size);
                position += size + 2;
                if (size == 0)
                    break;
            }
            request.body = body;
            consumed = position;
        } else {
            // A missing length reads as 0, so a GET without a body is complete at the blank line.
            const qsizetype length = request.header("content-length").toLongLong();
            if (m_buffer.size() < consumed + length)
                return false;
            request.body = m_buffer.mid(consumed, length);
            consumed += length;
        }
        // Keeps the chunk framing, which `body` has had removed.
        request.raw = m_buffer.left(consumed);
        m_buffer.remove(0, consumed);
        // Recorded before answering, so a client that has its response finds the request in
        // `requests()`.
        m_server->record(request);
        respond(m_server->answer(request));
        return true;
    }

    void respond(const LoopbackHttpServer::Response &response)
    {
        if (response.delayMs > 0) {
            m_busy = true;
            // With `this` as the context the timer's call is dropped when the connection is
            // deleted during the delay.
            QTimer::singleShot(response.delayMs, this, [this, response] {
                // Cleared before `send`, which sets it again for a body in pieces; clearing it
                // afterwards would let the next answer mix with those pieces.
                m_busy = false;
                send(response);
                readAvailable();
            });
            return;
        }
        send(response);
    }

    void send(const LoopbackHttpServer::Response &response)
    {
        if (response.dropConnection) {
            // abort() closes at once and discards unsent data, while disconnectFromHost() below
            // first lets written data go out.
            m_socket->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                + (response.reason.isEmpty() ? reasonPhrase(response.status) : response.reason)
                + "\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        const bool closeAfter = response.omitContentLength;
        if (!response.omitContentLength) {
            // An announced length of 100 with a 40-byte body goes out as it is; the connection
            // then closes after 40 bytes, which the client sees as a truncated body. Zero counts
            // as announced too.
            const qint64 length =
                    response.announcedLength >= 0 ? response.announcedLength : response.body.size();
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
        if (closeAfter || response.announcedLength >= 0)
            head += "Connection: close\r\n";
        head += "\r\n";
        m_socket->write(head);
        const bool closeAtEnd = closeAfter || response.announcedLength >= 0;
        if (response.chunkSize <= 0) {
            m_socket->write(response.body);
            if (closeAtEnd)
                m_socket->disconnectFromHost();
            return;
        }
        m_busy = true;
        sendPiece(response, 0, closeAtEnd);
    }

    void sendPiece(const LoopbackHttpServer::Response &response, qsizetype offset, bool closeAtEnd)
    {
        // A client that went away ends the chain of timers here, which is what stops an endless
        // body.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        m_socket->write(response.body.mid(offset, response.chunkSize));
        // Ten bytes in pieces of 4 go out from offsets 0, 4 and 8, the last piece holding 2 bytes;
        // the next offset, 12, lies past the end and finishes the body. An endless body goes back
        // to 0 instead.
        qsizetype next = offset + response.chunkSize;
        if (next >= response.body.size() && response.endless)
            next = 0;
        if (next >= response.body.size()) {
            m_busy = false;
            // Requests that came in meanwhile were just buffered and raise no new readyRead, so
            // parsing has to be started again here.
            if (closeAtEnd)
                m_socket->disconnectFromHost();
            else
                readAvailable();
            return;
        }
        QTimer::singleShot(response.chunkDelayMs, this, [this, response, next, closeAtEnd] {
            sendPiece(response, next, closeAtEnd);
        });
    }

    QTcpSocket *m_socket;
    LoopbackHttpServer *m_server;
    QByteArray m_buffer;
    bool m_busy = false;
};

class Worker : public QObject
{
public:
    explicit Worker(LoopbackHttpServer *server) : m_server(server) { }

    quint16 listen(const QHostAddress &address)
    {
        // Created here and not in the constructor, because `listen` runs on the server thread and
        // the socket server must belong to it.
        m_tcpServer = new QTcpServer(this);
        connect(m_tcpServer, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_tcpServer->nextPendingConnection()) {
                m_server->countConnection();
                new Connection(socket, m_server);
            }
        });
        // Port 0 lets the system choose a free port, which leaves 0 free to report failure.
        if (!m_tcpServer->listen(address, 0))
            return 0;
        return m_tcpServer->serverPort();
    }

private:
    LoopbackHttpServer *m_server;
    QTcpServer *m_tcpServer = nullptr;
};

} // namespace

// The first of several equal names wins. An empty value looks the same as an absent header;
// `hasHeader` tells them apart.
QByteArray LoopbackHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool LoopbackHttpServer::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::json(const QByteArray &body, int status)
{
    Response response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json"}};
    response.body = body;
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::inPieces(const QByteArray &body,
                                                                    int chunkSize, int chunkDelayMs)
{
    Response response;
    response.headers = {{"Content-Type", "application/octet-stream"}};
    response.body = body;
    response.chunkSize = chunkSize;
    response.chunkDelayMs = chunkDelayMs;
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::endlessly(const QByteArray &piece,
                                                                     int chunkDelayMs)
{
    // The piece size equals the whole body, so every step sends all of `piece` and wraps to offset
    // 0. An empty piece gives size 0, and `send` then closes right after the head.
    Response response = inPieces(piece, int(piece.size()), chunkDelayMs);
    response.omitContentLength = true;
    response.endless = true;
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::text(const QByteArray &body, int status)
{
    Response response;
    response.status = status;
    response.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    response.body = body;
    return response;
}

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent)
{
    m_handler = [](const Request &) { return Response::text("not found", 404); };
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    if (m_worker) {
        QObject *worker = m_worker;
        // The worker has to be deleted on its own thread, as its sockets and timers live there.
        // The call blocks until that is done, so the event loop must still be running and quit()
        // comes after it; no Connection can then reach this object any more.
        QMetaObject::invokeMethod(
                worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    }
    m_thread.quit();
    m_thread.wait();
}

bool LoopbackHttpServer::start(const QHostAddress &address)
{
    m_address = address;
    m_thread.setObjectName(QStringLiteral("loopback-http"));
    m_thread.start();
    auto *worker = new Worker(this);
    worker->moveToThread(&m_thread);
    // Stored before listening is tried, so the destructor also deletes a worker that got no port.
    m_worker = worker;
    quint16 port = 0;
    // Blocks until the server thread has run `listen`; `port` is captured by reference and must
    // stay alive until then.
    QMetaObject::invokeMethod(
            worker, [worker, &port, address] { port = worker->listen(address); },
            Qt::BlockingQueuedConnection);
    m_port = port;
    return m_port != 0;
}

quint16 LoopbackHttpServer::port() const
{
    return m_port;
}

QUrl LoopbackHttpServer::url(const QString &pathAndQuery) const
{
    // The path goes in last, since a later arg() would take an escape in it such as "%20" for a
    // placeholder.
    return QUrl(
            QStringLiteral("http://%1:%2%3").arg(m_address.toString()).arg(m_port).arg(pathAndQuery));
}

void LoopbackHttpServer::enqueue(const Response &response)
{
    QMutexLocker locker(&m_mutex);
    m_script.push_back(response);
}

void LoopbackHttpServer::setHandler(Handler handler)
{
    QMutexLocker locker(&m_mutex);
    m_handler = std::move(handler);
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    QMutexLocker locker(&m_mutex);
    return m_requests;
}

int LoopbackHttpServer::requestCount() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_requests.size());
}

int LoopbackHttpServer::connectionCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_connections;
}

bool LoopbackHttpServer::waitForRequests(int count, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (requestCount() < count) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Lets an asynchronous client on the calling thread make progress; merely sleeping would
        // keep its requests from going out.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void LoopbackHttpServer::clear()
{
    // The handler and open connections stay as they are.
    QMutexLocker locker(&m_mutex);
    m_requests.clear();
    m_script.clear();
    m_connections = 0;
}

LoopbackHttpServer::Response LoopbackHttpServer::answer(const Request &request)
{
    Handler handler;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_script.empty()) {
            Response response = m_script.front();
            m_script.pop_front();
            return response;
        }
        // Copied under the lock and called after its release, so a handler may itself use
        // `requests()` or `enqueue()` without a deadlock, and `setHandler` cannot replace it in
        // mid-call. It runs on the server thread.
        handler = m_handler;
    }
    return handler(request);
}

void LoopbackHttpServer::record(const Request &request)
{
    QMutexLocker locker(&m_mutex);
    m_requests.append(request);
}

void LoopbackHttpServer::countConnection()
{
    QMutexLocker locker(&m_mutex);
    ++m_connections;
}
