#pragma once

#include <QByteArray>
#include <QString>
#include <string>

#include "support/qt/THttpServer.h"

namespace norvale::test {

// A local RDAP server on 127.0.0.1: a registry of servers at /dns.json that points
// ".test" and ".co.test" at itself, ".far" at an http address that is not 127.0.0.1,
// and answers for domains of .test that end every way an answer can:
//   taken.test    200, a domain object with two status values and an expiration date
//   (any other)   404
//   busy.test     429 with Retry-After: 1, every time
//   slow.test     429 without Retry-After, every time
//   once.test     429 with Retry-After: 0 once, then 200 as taken.test
//   broken.test   500
//   stall.test    the request is read and nothing is ever sent
//   away.test     a redirect to another scheme (ftp://)
//   moved.test    a redirect to taken.test on this server, which is followed
//   outside.test  a redirect to http on another host, which is not
//   huge.test     200 with a body past 1 MiB
//   garbage.test  200 with a body that is not JSON
//   thing.test    200 with JSON that is not a domain object
struct TRdapFixture {
    TRdapFixture();

    // The bootstrap's whole address.
    std::string BootstrapUrl() const { return http.Url("/dns.json").toStdString(); }
    // Where the server is asked about domain.
    QString PathOf(const QString& domain) const { return "/rdap/domain/" + domain; }
    // How often domain was asked.
    int Asked(const QString& domain) const;

    static QByteArray Bootstrap(quint16 port);
    static QByteArray TakenBody();

    THttpServer http;
};

}  // namespace norvale::test
