#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace norvale::test {

// A small HTTP/1.1 server on 127.0.0.1 for download tests: each path answers with a
// configured status, body and headers, a redirect, or a hostile end: a body that stalls
// after its first bytes, no answer at all, a reset connection, an endless body (plain
// or chunked). Every response closes its connection. Runs in the test's event loop.
class THttpServer : public QObject {
    Q_OBJECT

public:
    // How an answer ends.
    enum class TTail {
        Close,           // the body (or its first stallAfter bytes, then a stall), then close
        Silent,          // the request is read and nothing is ever sent
        Reset,           // the body (or its first stallAfter bytes), then a TCP reset
        Cut,             // the first stallAfter bytes of the body, then an orderly close
        Endless,         // no length; the body, repeated without end
        EndlessChunked,  // chunked; the body as one chunk, repeated without end
    };

    struct TRoute {
        explicit TRoute(int status = 200, QByteArray body = {}, QByteArray location = {},
                        int stallAfter = -1, bool announceLength = true, TTail tail = TTail::Close)
            : status(status),
              body(std::move(body)),
              location(std::move(location)),
              stallAfter(stallAfter),
              announceLength(announceLength),
              tail(tail) {}

        int status = 200;
        QByteArray body;
        QByteArray location;  // sent as Location (for a redirect status)
        int stallAfter = -1;  // send this many body bytes, then nothing more
        bool announceLength = true;
        TTail tail = TTail::Close;
        QByteArray reason;   // the reason phrase; empty: the usual one for the status
        int trickleMs = 0;   // when set, the body goes out 100 bytes at a time, this far apart
        QByteArray headers;  // more header lines, each ending in CR LF
        int delayMs = 0;     // the answer starts this long after the request came
    };

    THttpServer();
    ~THttpServer() override;

    quint16 Port() const { return server_.serverPort(); }
    // "http://127.0.0.1:PORT" followed by path.
    QString Url(const QString& path = QString()) const;
    void Route(const QString& path, TRoute route) { routes_.insert(path, std::move(route)); }
    void Route(const QString& path, const QByteArray& body) {
        routes_.insert(path, TRoute{200, body, {}, -1, true});
    }
    // Stops listening: the port then refuses connections.
    void Close();

    QStringList requests;            // paths, in order
    QList<QByteArray> requestHeads;  // the request lines and headers, in order
    qint64 endlessBytes = 0;         // bytes that endless answers have sent
    QList<qint64> requestTimes;      // when each request came, ms since the server began
    int open = 0;                    // requests whose connection is still open
    int maxOpen = 0;                 // the most that were ever open at once

signals:
    // A stalled route has sent its first bytes and waits.
    void Stalled(const QString& path);
    // A request for path came; its answer is already chosen, so a handler may change
    // the route for the next one.
    void Asked(const QString& path);

private:
    void Serve(QTcpSocket* socket);
    void SendEndless(QTcpSocket* socket, const QByteArray& piece);
    void Trickle(QTcpSocket* socket, QByteArray rest, int intervalMs);
    void Answer(QTcpSocket* socket, const QString& path, const TRoute& route);
    void Release(QTcpSocket* socket);

    QHash<QString, TRoute> routes_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QSet<QTcpSocket*> counted_;  // sockets with a request counted in open
    QElapsedTimer clock_;
    // Last, so that it goes first: its sockets still find pending_ when they go.
    QTcpServer server_;
};

}  // namespace norvale::test
