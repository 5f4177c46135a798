/*
 * A fixture that runs THttpServer as an RDAP service: it serves a bootstrap registry at /dns.json
 * pointing at this server and gives each test domain a route with its own kind of answer. Asked
 * counts the requests for a domain, and a handler on the server's Asked signal turns once.test
 * from 429 into a real answer after its first ask.
 */
#include "support/qt/TRdapFixture.h"

namespace norvale::test {

// The port is passed in because the server picks it when it starts listening, and the registry
// must name this server's own /rdap base.
QByteArray TRdapFixture::Bootstrap(quint16 port) {
    const QByteArray local = "http://127.0.0.1:" + QByteArray::number(port) + "/rdap";
    return R"({"version": "1.0", "publication": "2026-12-01T00:00:00Z", "services": [)"
           R"([["test", "co.test"], [")" +
           local + R"("]], [["far"], ["http://rdap.far.example/"]]]})";
}

QByteArray TRdapFixture::TakenBody() {
    return R"({"objectClassName": "domain", "ldhName": "taken.test",)"
           R"( "status": ["active", "pending delete"],)"
           R"( "events": [{"eventAction": "registration", "eventDate": "2020-01-01T00:00:00Z"},)"
           R"( {"eventAction": "expiration", "eventDate": "2026-12-20T00:00:00Z"}]})";
}

TRdapFixture::TRdapFixture() {
    using TRoute = THttpServer::TRoute;
    // http is already listening once its constructor has run, so Port gives the real port here.
    http.Route("/dns.json", Bootstrap(http.Port()));
    http.Route(PathOf("taken.test"), TakenBody());
    TRoute busy(429, "slow down");
    busy.headers = "Retry-After: 1\r\n";
    http.Route(PathOf("busy.test"), busy);
    http.Route(PathOf("slow.test"), TRoute(429, "slow down"));
    http.Route(PathOf("broken.test"), TRoute(500, "oops"));
    http.Route(PathOf("stall.test"), TRoute(200, "", {}, -1, true, THttpServer::TTail::Silent));
    http.Route(PathOf("away.test"), TRoute(302, "", "ftp://127.0.0.1/taken"));
    // Built with Url so the redirect names this server's own port.
    http.Route(PathOf("moved.test"), TRoute(302, "", http.Url(PathOf("taken.test")).toLatin1()));
    http.Route(PathOf("outside.test"), TRoute(302, "", "http://rdap.far.example/domain/x.far"));
    // (1 << 20) + 100 is 1048676 bytes of spaces, 100 past 1 MiB.
    http.Route(PathOf("huge.test"), QByteArray((1 << 20) + 100, ' '));
    http.Route(PathOf("garbage.test"), QByteArray("<html>no RDAP here</html>"));
    http.Route(PathOf("thing.test"), QByteArray(R"({"objectClassName": "entity"})"));
    // once.test: 429 at the first ask, then an answer; the route changes as it is asked.
    TRoute once(429, "slow down");
    once.headers = "Retry-After: 0\r\n";
    http.Route(PathOf("once.test"), once);
    // Asked comes after the current answer is chosen, so the first ask still gets the 429 and
    // every later one gets the domain object.
    QObject::connect(&http, &THttpServer::Asked, &http, [this](const QString& path) {
        if (path == PathOf("once.test"))
            http.Route(path, TakenBody());
    });
}

// Counts exact path matches among all requests, so other paths never add.
int TRdapFixture::Asked(const QString& domain) const {
    return static_cast<int>(http.requests.count(PathOf(domain)));
}

}  // namespace norvale::test
