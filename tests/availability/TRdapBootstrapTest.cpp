/*
 * Tests TRdapBootstrap, which maps a domain's extension to an RDAP service, and the URL helpers
 * that decide which addresses may be queried. QueryFor picks the service with the longest
 * extension matching the end of the name and takes that service's first usable base. It builds
 * base plus domain/ plus the name, lower-cased and without a trailing dot. It gives NoAddress when
 * the extension is listed but no base is usable, NotCovered when no extension matches, and BadName
 * when the name itself is not valid.
 */
#include "availability/TRdapBootstrap.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using TKind = TRdapQuery::TKind;

TEST(RdapBootstrap, TheLongestSuffixAndTheFirstUsableAddressChooseTheQuery) {
    // Extension keys match regardless of case, as CO.UK shows.
    const TRdapBootstrap bootstrap({
        {{"uk"}, {"https://rdap.uk.example/"}},
        {{"CO.UK", "org.uk"}, {"http://rdap.co.example/", "https://rdap.co.example/base"}},
        {{"com", "net"}, {"https://one.example/rdap/"}},
        {{"com"}, {"https://two.example/rdap/"}},
        {{"test"}, {"http://127.0.0.1:8080/rdap"}},
        {{"far"}, {"http://rdap.far.example/", "ftp://rdap.far.example/"}},
        {{"notes"}, {}},
    });
    // A bare extension such as uk, empty text, an empty label, a slash, a query and a space are
    // all BadName; co.uk.de is NotCovered because only the end of a name is matched.
    const struct {
        const char* domain;
        TKind kind;
        const char* url;
    } cases[] = {
        // co.uk before uk; the http address is passed over for the https one, which
        // gets its "/"
        {"shop.co.uk", TKind::Url, "https://rdap.co.example/base/domain/shop.co.uk"},
        {"shop.uk", TKind::Url, "https://rdap.uk.example/domain/shop.uk"},
        {"a.b.org.uk", TKind::Url, "https://rdap.co.example/base/domain/a.b.org.uk"},
        // upper case and a trailing dot ask the same
        {"Shop.COM.", TKind::Url, "https://one.example/rdap/domain/shop.com"},
        // an extension in two services keeps the first
        {"shop.com", TKind::Url, "https://one.example/rdap/domain/shop.com"},
        {"x.test", TKind::Url, "http://127.0.0.1:8080/rdap/domain/x.test"},
        {"shop.far", TKind::NoAddress, ""},
        {"shop.notes", TKind::NoAddress, ""},
        {"shop.de", TKind::NotCovered, ""},
        {"co.uk.de", TKind::NotCovered, ""},
        {"uk", TKind::BadName, ""},
        {"", TKind::BadName, ""},
        {"a..com", TKind::BadName, ""},
        {"a/b.com", TKind::BadName, ""},
        {"shop.com?x=1", TKind::BadName, ""},
        {"sh op.com", TKind::BadName, ""},
    };
    for (const auto& c : cases) {
        const TRdapQuery query = bootstrap.QueryFor(c.domain);
        EXPECT_EQ(query.Kind, c.kind) << c.domain;
        EXPECT_EQ(query.Url, c.url) << c.domain;
    }
    // Server is the scheme, host and port of the chosen base, without its path.
    EXPECT_EQ(bootstrap.QueryFor("shop.com").Server, "https://one.example");
    EXPECT_EQ(bootstrap.QueryFor("x.test").Server, "http://127.0.0.1:8080");
}

TEST(RdapBootstrap, AddressesAndRedirectsAreHttpsOrLocalHttpOnly) {
    const struct {
        const char* url;
        bool allowed;
        const char* server;
    } cases[] = {
        {"https://rdap.example/x", true, "https://rdap.example"},
        {"HTTPS://RDAP.Example:8443", true, "https://rdap.example:8443"},
        {"http://127.0.0.1:5000/rdap/", true, "http://127.0.0.1:5000"},
        {"http://127.0.0.2/rdap/", false, "http://127.0.0.2"},
        {"http://127.0.0.1.example/", false, "http://127.0.0.1.example"},
        {"http://user@127.0.0.1/", true, "http://127.0.0.1"},
        {"http://rdap.example/", false, "http://rdap.example"},
        {"ftp://127.0.0.1/", false, "ftp://127.0.0.1"},
        {"file:///etc/passwd", false, ""},
        {"https:///nohost", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RdapRedirectAllowed(c.url), c.allowed) << c.url;
        EXPECT_EQ(ServerOf(c.url), c.server) << c.url;
    }
    // RdapBaseOf skips an address with a query, a plain http one to a non-loopback host, and one
    // with user info; it lower-cases scheme and host and adds a trailing slash.
    EXPECT_EQ(RdapBaseOf({"https://a.example?x=1", "https://b.example"}), "https://b.example/");
    EXPECT_EQ(RdapBaseOf({"http://a.example/"}), "");
    // Found by fuzzing: the query must begin with the server its politeness counts.
    EXPECT_EQ(RdapBaseOf({"HTTPS://C.Example"}), "https://c.example/");
    EXPECT_EQ(RdapBaseOf({"https://user@b.example/v2/", "https://c.example/v2"}),
              "https://c.example/v2/");
}

}  // namespace
}  // namespace norvale
