#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace norvale {

// One entry of the registry of RDAP servers: the extensions it serves and the base
// addresses of its server, as the registry lists them.
struct TRdapService {
    std::vector<std::string> Suffixes;
    std::vector<std::string> Urls;
};

// Where the availability of one domain is asked.
struct TRdapQuery {
    enum class TKind {
        Url,         // ask Url
        BadName,     // not a domain name: nothing is asked
        NotCovered,  // no service serves its extension
        NoAddress,   // the service that serves it has no address we may use
    };
    TKind Kind = TKind::NotCovered;
    std::string Url;     // BASE + "domain/" + the name in lower case
    std::string Server;  // "scheme://host[:port]" of the base: the politeness is per server
};

// The base a service's addresses give: the first https address, or an http address on
// 127.0.0.1 (test servers only), with a "/" at its end; empty when there is none.
std::string RdapBaseOf(const std::vector<std::string>& urls);
// "scheme://host[:port]" of an address, lower case; empty when it is not one.
std::string ServerOf(std::string_view url);
// An address an answer may redirect to: https, or http on 127.0.0.1.
bool RdapRedirectAllowed(std::string_view url);

// The registry of RDAP servers for domain names, ready to answer which server to ask.
class TRdapBootstrap {
public:
    TRdapBootstrap() = default;
    explicit TRdapBootstrap(const std::vector<TRdapService>& services);

    // For "name.ext" (any case, a trailing dot allowed): the longest suffix among the
    // services wins ("co.uk" before "uk"); an extension in two services keeps the first.
    TRdapQuery QueryFor(std::string_view domain) const;
    bool Empty() const { return bases_.empty(); }

private:
    // Lower-case suffix without dots at its ends -> base; an empty base: no usable address.
    std::unordered_map<std::string, std::string> bases_;
};

// The domain as it is asked and kept: lower case, without a trailing dot; empty when it
// is not a name of letters, digits and dashes in at least two labels.
std::string NormalDomainName(std::string_view domain);

}  // namespace norvale
