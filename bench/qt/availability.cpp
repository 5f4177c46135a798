// 1 000 availability checks against a local RDAP server in this process, with the
// per-server limit lifted (four requests in flight still): throughput, the time to the
// first answer, and the peak memory after one run and after a second, which should be
// flat (nothing grows with the checks but the kept results).
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "availability/TAvailabilityBook.h"
#include "availability/qt/TRdapChecker.h"
#include "availability/qt/TRdapJson.h"

namespace {

using namespace norvale;

// The count of each timed run, and the number of answers each must get to pass.
constexpr int kChecks = 1000;

// Answers every GET at once and closes: the registry of servers at /dns.json, a domain
// object for names with an even number, 404 for the others.
class TLocalRdap : public QObject {
public:
    // Port 0 lets the system pick a free port, which Base reads back; a failed listen ends the
    // process with 1.
    TLocalRdap() {
        if (!server_.listen(QHostAddress::LocalHost, 0)) {
            std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
            std::exit(1);
        }
        // Each connection is served as its bytes arrive and deleted once the peer disconnects.
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QByteArray Base() const {
        return "http://127.0.0.1:" + QByteArray::number(server_.serverPort()) + "/rdap/";
    }
    // A bootstrap registry that maps the extension "test" to this server's base.
    QByteArray Bootstrap() const {
        return R"({"version": "1.0", "services": [[["test"], [")" + Base() + R"("]]]})";
    }

private:
    // Gathers a connection's bytes until the blank line that ends the request head, then answers
    // from the path, the second word of the request line; the body of the request is never read.
    void Serve(QTcpSocket* socket) {
        QByteArray& head = heads_[socket];
        head += socket->readAll();
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray path = head.left(head.indexOf("\r\n")).split(' ').value(1);
        heads_.remove(socket);
        int status = 404;
        QByteArray body = R"({"errorCode": 404})";
        if (path == "/dns.json") {
            status = 200;
            body = Bootstrap();
        } else if (path.endsWith("0.test") || path.endsWith("2.test") || path.endsWith("4.test")) {
            status = 200;
            body = R"({"objectClassName": "domain", "status": ["active"], "events": [)"
                   R"({"eventAction": "expiration", "eventDate": "2027-01-01T00:00:00Z"}]})";
        }
        // Content-Length and "Connection: close", with disconnectFromHost after, so each request
        // is answered on a connection of its own.
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      (status == 200 ? " OK" : " Not Found") +
                      "\r\nConnection: close\r\nContent-Type: application/rdap+json\r\n"
                      "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    // Partial request heads, one per socket, each removed once its head is complete.
    QHash<QTcpSocket*, QByteArray> heads_;
};

// ru_maxrss is a high-water mark that never falls, so the differences of its readings show growth
// only.
long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct TRun {
    double seconds = 0;
    // Stays -1 until the first answer arrives.
    double firstMs = -1;
    int answered = 0;
};

// Checks name0.test up to name(count-1).test, so every run of the same count checks the same
// names.
TRun CheckAll(const TRdapBootstrap& bootstrap, TAvailabilityBook& book, int count) {
    std::vector<std::string> domains;
    for (int i = 0; i < count; ++i) domains.push_back("name" + std::to_string(i) + ".test");
    TRdapLimits limits;
    limits.PerSecond = 0;  // lifted: the server is our own
    TRdapChecker checker(bootstrap, limits);
    TRun run;
    QElapsedTimer clock;
    // The connection has no context object and goes with checker when it is destroyed at return,
    // so the references captured here cannot outlive run, clock and book.
    QObject::connect(&checker, &TRdapChecker::Checked, [&](int index) {
        if (run.firstMs < 0)
            run.firstMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        ++run.answered;
        // The index from Checked picks the domain and its result; each answer is recorded with the
        // current UTC time.
        book.Record(checker.Domains()[static_cast<std::size_t>(index)],
                    {*checker.ResultOf(index), UtcNow()});
        book.SaveIfDue(clock.elapsed());
    });
    clock.start();
    checker.Start(std::move(domains));
    checker.WaitUntilDone();
    // Saves what SaveIfDue left unsaved; run.seconds is read after this, so the final save counts
    // toward the run's time.
    book.SaveIfRecorded();
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TLocalRdap rdap;
    // The bootstrap is parsed from the local server's own text and never fetched.
    const TRdapBootstrap bootstrap(ParseRdapBootstrap(rdap.Bootstrap().toStdString()));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("norvale-rdap-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    TAvailabilityBook book;
    book.Load((folder / TAvailabilityBook::kFileName).string());

    CheckAll(bootstrap, book, 50);  // warm-up: connections, TLS-free sockets, the heap
    // Read after the warm-up, so the first timed run's growth is measured on its own.
    const long before = PeakRssKiB();
    const TRun first = CheckAll(bootstrap, book, kChecks);
    const long afterFirst = PeakRssKiB();
    const TRun second = CheckAll(bootstrap, book, kChecks);
    const long afterSecond = PeakRssKiB();
    // Removed before the answer checks, so a failed run leaves no folder behind.
    std::filesystem::remove_all(folder);

    for (const TRun* run : {&first, &second}) {
        if (run->answered != kChecks) {
            std::printf("rdap checks: FAILED, %d of %d answered\n", run->answered, kChecks);
            return 1;
        }
    }
    std::printf("rdap %d checks, limit lifted           %8.3f s  %8.0f checks/s\n", kChecks,
                first.seconds, kChecks / first.seconds);
    std::printf("rdap time to the first answer             %8.2f ms\n", first.firstMs);
    std::printf("rdap second run of %d checks             %8.3f s  %8.0f checks/s\n", kChecks,
                second.seconds, kChecks / second.seconds);
    std::printf("rdap peak RSS before / after 1st / 2nd    %ld / %ld / %ld KiB\n", before,
                afterFirst, afterSecond);
    // Both runs check the same 1 000 names, so the second may raise the peak by at most 1024 KiB;
    // the result is printed, and the exit code stays 0 either way.
    std::printf("TARGET rdap memory flat (2nd run adds at most 1024 KiB): %s\n",
                afterSecond - afterFirst <= 1024 ? "met" : "MISSED");
    return 0;
}
