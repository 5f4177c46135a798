/*
 * A loopback HTTP server for tests that listens on a port the system picks and answers each
 * request from a table of routes keyed by path. Each accepted socket feeds Serve, which gathers
 * bytes per socket in pending_ until the blank line that ends the head, records the request, picks
 * its route (404 when unknown), emits Asked, then hands the socket to Answer, at once or after
 * delayMs. Answer writes the status line and headers and ends the body in the way the route's tail
 * asks: closing, stalling, resetting, trickling or sending without end. open and maxOpen come from
 * counted_, which Release keeps.
 */
#include "THttpServer.h"

#include <sys/socket.h>

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

namespace norvale::test {

namespace {
// Status codes not listed here get the phrase "Status".
QByteArray Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}
}  // namespace

// The clock starts first, so requestTimes count from construction; port 0 lets the system pick a
// free port, which Port and Url then report.
THttpServer::THttpServer() {
    clock_.start();
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1");
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting sockets, so the loop drains them
        // all.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Release(socket); });
            // The destroyed handler covers sockets that go without a disconnected signal, such as
            // those aborted for a reset or deleted with server_, so their buffer and count go too.
            connect(socket, &QObject::destroyed, this, [this, socket] {
                pending_.remove(socket);
                Release(socket);
            });
        }
    });
}

THttpServer::~THttpServer() = default;

QString THttpServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
}

void THttpServer::Close() {
    server_.close();
}

void THttpServer::Serve(QTcpSocket* socket) {
    // operator[] makes an empty buffer the first time a socket is read.
    QByteArray& head = pending_[socket];
    head += socket->readAll();
    // A head may arrive over several reads; until the blank line is seen nothing is answered.
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray request = head.left(end);
    // The buffer is emptied so a later request on the same socket starts fresh; any bytes after
    // the blank line go with it.
    head.clear();
    requestHeads << request;
    // The request line reads as "METHOD PATH VERSION", so the second word is the path; a line with
    // fewer words gives an empty path.
    const QList<QByteArray> parts = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = parts.size() >= 2 ? QString::fromLatin1(parts[1]) : QString();
    requests << path;
    requestTimes << clock_.elapsed();
    // A socket adds to open once while its request is out. With two clients asking at once, open
    // and maxOpen become 2; after one is released open is 1 and maxOpen stays 2.
    if (!counted_.contains(socket)) {
        counted_.insert(socket);
        maxOpen = std::max(maxOpen, ++open);
    }

    // The route is copied here, so a handler of Asked that changes routes_ affects only later
    // requests.
    const auto found = routes_.constFind(path);
    const TRoute route =
        found != routes_.constEnd() ? *found : TRoute{404, "not here", {}, -1, true};
    emit Asked(path);
    // The timer belongs to the socket: a client that leaves before the delay ends cancels the
    // answer.
    if (route.delayMs > 0) {
        QTimer::singleShot(route.delayMs, socket,
                           [this, socket, path, route] { Answer(socket, path, route); });
        return;
    }
    Answer(socket, path, route);
}

void THttpServer::Answer(QTcpSocket* socket, const QString& path, const TRoute& route) {
    // Nothing is written and the connection stays open until the client gives up.
    if (route.tail == TTail::Silent) {
        emit Stalled(path);
        return;
    }
    const bool endless = route.tail == TTail::Endless || route.tail == TTail::EndlessChunked;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(route.status) + " " +
                          (route.reason.isEmpty() ? Reason(route.status) : route.reason) + "\r\n";
    response += "Connection: close\r\nContent-Type: application/octet-stream\r\n";
    if (!route.location.isEmpty())
        response += "Location: " + route.location + "\r\n";
    response += route.headers;
    // A chunked endless body announces chunking; a plain endless one gets no length, so only the
    // close could end it, and announceLength false leaves a finite body unmeasured as well.
    if (route.tail == TTail::EndlessChunked)
        response += "Transfer-Encoding: chunked\r\n";
    else if (route.announceLength && !endless)
        response += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    response += "\r\n";
    if (endless) {
        // An empty body becomes 65536 bytes (1 << 16) of 'x'.
        const QByteArray body = route.body.isEmpty() ? QByteArray(1 << 16, 'x') : route.body;
        // Chunk framing is the size in hex, CR LF, the data, CR LF: 65536 bytes go out as "10000"
        // CR LF, the data, CR LF.
        const QByteArray piece = route.tail == TTail::EndlessChunked
                                     ? QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n"
                                     : body;
        socket->write(response);
        // Each time the client drains some bytes, SendEndless tops the buffer up again; the direct
        // call starts it.
        connect(socket, &QTcpSocket::bytesWritten, this,
                [this, socket, piece] { SendEndless(socket, piece); });
        SendEndless(socket, piece);
        return;
    }
    if (route.trickleMs > 0) {
        socket->write(response);
        Trickle(socket, route.body, route.trickleMs);
        return;
    }
    // With a 1000-byte body and stallAfter 10, only the first 10 bytes go out.
    const QByteArray sent = route.stallAfter >= 0 ? route.body.left(route.stallAfter) : route.body;
    socket->write(response + sent);
    if (route.tail == TTail::Reset) {
        socket->flush();
        // The reset waits a moment: one that overtakes the headers on a loaded machine
        // reads to the client as a connection that never answered, not as a body cut
        // short, and the client may then quietly ask again.
        QTimer::singleShot(200, socket, [socket] {
            // A zero linger time makes the close a reset instead of an orderly end.
            const linger reset{1, 0};
            ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                         &reset, sizeof reset);
            socket->abort();
        });
        return;
    }
    // A stall keeps the connection open after the partial body; Cut goes on to the orderly close
    // below.
    if (route.stallAfter >= 0 && route.tail != TTail::Cut) {
        socket->flush();
        emit Stalled(path);
        return;
    }
    // The answer is out: the client's next request may come before the close is seen.
    Release(socket);
    socket->disconnectFromHost();
}

// Only a socket still in counted_ lowers open, so the several paths that call this for one socket
// lower it once.
void THttpServer::Release(QTcpSocket* socket) {
    if (counted_.remove(socket))
        --open;
}

// rest shrinks by 100 bytes a tick: 250 bytes go out as 100, 100 and 50, and the next tick finds
// rest empty and closes.
void THttpServer::Trickle(QTcpSocket* socket, QByteArray rest, int intervalMs) {
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (rest.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(rest.left(100));
    rest.remove(0, 100);
    // Guarded by the socket: a client that went away ends the trickle.
    QTimer::singleShot(intervalMs, socket,
                       [this, socket, rest, intervalMs] { Trickle(socket, rest, intervalMs); });
}

// endlessBytes counts bytes handed to the socket, not bytes the client has read.
void THttpServer::SendEndless(QTcpSocket* socket, const QByteArray& piece) {
    // A little ahead of the client only, so the server's own memory stays small.
    while (socket->state() == QAbstractSocket::ConnectedState &&
           socket->bytesToWrite() < (qint64(1) << 20)) {
        socket->write(piece);
        endlessBytes += piece.size();
    }
}

}  // namespace norvale::test
