// The registry of RDAP servers the check downloads, read as the check reads it. Whatever
// it holds, a query goes only to https (or http on 127.0.0.1) and asks for the domain
// it was made for, in lower case, under the base the registry gave.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TFuzzSupport.h"
#include "availability/TRdapBootstrap.h"
#include "availability/qt/TRdapJson.h"
#include "util/ENorvaleError.h"
#include "util/TAscii.h"

using namespace norvale;
using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<TRdapService> services;
    try {
        services = ParseRdapBootstrap(fuzz::Bytes(data, size));
    } catch (const ENorvaleError&) {
        return 0;  // refused as a whole: the check stops with that message
    }
    const TRdapBootstrap bootstrap(services);
    // Every suffix the registry names, asked as a domain under it and in upper case.
    for (const TRdapService& service : services) {
        for (const std::string& suffix : service.Suffixes) {
            for (const std::string& domain : {"shop." + suffix, "A-1.Shop." + suffix + "."}) {
                const TRdapQuery query = bootstrap.QueryFor(domain);
                if (query.Kind != TRdapQuery::TKind::Url)
                    continue;
                const std::string name = NormalDomainName(domain);
                Require(!name.empty(), "a query for something that is not a domain name");
                Require(RdapRedirectAllowed(query.Url), "a query to a scheme or host not allowed");
                const std::string tail = "/domain/" + name;
                Require(
                    query.Url.size() > tail.size() &&
                        query.Url.compare(query.Url.size() - tail.size(), tail.size(), tail) == 0,
                    "a query that does not end in domain/NAME");
                Require(query.Url.find_first_of("?# \t\r\n") == std::string::npos,
                        "a query with a query string, a fragment or a blank");
                Require(!query.Server.empty() && query.Url.rfind(query.Server, 0) == 0,
                        "a query to another server than its politeness counts");
            }
        }
    }
    return 0;
}
