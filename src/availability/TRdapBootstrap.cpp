/*
 * Turns the RDAP registry's service list into a map from extension to base address. For one domain
 * it answers which URL to ask and which server the request counts against. The constructor picks
 * one usable base per service with RdapBaseOf and files it under every suffix the service lists.
 * QueryFor normalises the domain and walks its suffixes from longest to shortest. ServerOf gives
 * the lower-case scheme-and-host key that the per-server spacing and the redirect check both
 * compare.
 */
#include "availability/TRdapBootstrap.h"

#include <algorithm>

#include "util/TAscii.h"

namespace norvale {

namespace {
bool StartsWithFolded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualFolded(text.substr(0, prefix.size()), prefix);
}

// The host of an http address, lower case, without its port.
std::string HostOf(std::string_view url) {
    const std::string server = ServerOf(url);
    if (server.empty())
        return {};
    std::string_view host = std::string_view(server).substr(server.find("://") + 3);
    if (!host.empty() && host.front() == '[')
        return std::string(host.substr(0, host.find(']') + 1));
    return std::string(host.substr(0, host.find(':')));
}

bool IsLocalHttp(std::string_view url) {
    return StartsWithFolded(url, "http://") && HostOf(url) == "127.0.0.1";
}

bool IsHttps(std::string_view url) {
    return StartsWithFolded(url, "https://") && !HostOf(url).empty();
}

// " .CO.UK. " becomes "co.uk", so stray dots, blanks or case in the listing still give the key
// that QueryFor looks up.
std::string SuffixKey(std::string_view suffix) {
    suffix = TrimBlanks(suffix);
    while (!suffix.empty() && suffix.front() == '.') suffix.remove_prefix(1);
    while (!suffix.empty() && suffix.back() == '.') suffix.remove_suffix(1);
    return LowerAscii(suffix);
}
}  // namespace

std::string ServerOf(std::string_view url) {
    // schemeEnd == 0 refuses "://host", which has no scheme.
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0)
        return {};
    const std::size_t hostBegin = schemeEnd + 3;
    std::size_t hostEnd = url.find_first_of("/?#", hostBegin);
    if (hostEnd == std::string_view::npos)
        hostEnd = url.size();
    std::string_view authority = url.substr(hostBegin, hostEnd - hostBegin);
    // user:password@ is not part of which server it is
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.empty())
        return {};
    return LowerAscii(url.substr(0, schemeEnd)) + "://" + LowerAscii(authority);
}

bool RdapRedirectAllowed(std::string_view url) {
    return IsHttps(url) || IsLocalHttp(url);
}

std::string RdapBaseOf(const std::vector<std::string>& urls) {
    for (const std::string& url : urls) {
        const std::string_view trimmed = TrimBlanks(url);
        if (!RdapRedirectAllowed(trimmed))
            continue;
        // An address with a query or a fragment cannot take "domain/NAME" at its end.
        if (trimmed.find_first_of("?# \t\r\n") != std::string_view::npos)
            continue;
        // Scheme and host as the politeness counts them; credentials are no server's.
        const std::size_t hostBegin = trimmed.find("://") + 3;
        // With no path, pathBegin is the end of the address and the base becomes the server plus
        // "/".
        const std::size_t pathBegin = std::min(trimmed.find('/', hostBegin), trimmed.size());
        if (trimmed.substr(hostBegin, pathBegin - hostBegin).find('@') != std::string_view::npos)
            continue;
        // Rebuilt from ServerOf, the scheme and host are lower case while the path keeps its case.
        std::string base = ServerOf(trimmed) + std::string(trimmed.substr(pathBegin));
        if (base.back() != '/')
            base += '/';
        return base;
    }
    return {};
}

// Only ASCII letters, digits, dashes and dots pass, and a single trailing dot is dropped:
// "Example.COM." gives "example.com". "com", "a..b" and ".a.b" are refused, as is a name over 253
// characters or a label over 63.
std::string NormalDomainName(std::string_view domain) {
    domain = TrimBlanks(domain);
    if (!domain.empty() && domain.back() == '.')
        domain.remove_suffix(1);
    if (domain.empty() || domain.size() > 253 || domain.find('.') == std::string_view::npos)
        return {};
    std::size_t label = 0;
    for (const char c : domain) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (c == '.') {
            if (label == 0)
                return {};
            label = 0;
        } else if (letterOrDigit || c == '-') {
            if (++label > 63)
                return {};
        } else {
            return {};
        }
    }
    // A name with a second trailing dot, such as "a.b..", ends in an empty label and is refused.
    if (label == 0)
        return {};
    return LowerAscii(domain);
}

// Every suffix of a service shares its one base, even an empty one, so an extension whose service
// has no usable address answers NoAddress rather than NotCovered.
TRdapBootstrap::TRdapBootstrap(const std::vector<TRdapService>& services) {
    for (const TRdapService& service : services) {
        const std::string base = RdapBaseOf(service.Urls);
        for (const std::string& suffix : service.Suffixes) {
            std::string key = SuffixKey(suffix);
            if (!key.empty())
                bases_.try_emplace(std::move(key), base);
        }
    }
}

TRdapQuery TRdapBootstrap::QueryFor(std::string_view domain) const {
    TRdapQuery query;
    const std::string name = NormalDomainName(domain);
    if (name.empty()) {
        query.Kind = TRdapQuery::TKind::BadName;
        return query;
    }
    // Every suffix after a dot, longest first: "a.co.uk" asks "co.uk", then "uk".
    for (std::size_t dot = name.find('.'); dot != std::string::npos;
         dot = name.find('.', dot + 1)) {
        const auto found = bases_.find(name.substr(dot + 1));
        if (found == bases_.end())
            continue;
        // The longest matching suffix decides even with an empty base; a shorter suffix that has
        // an address is not tried.
        if (found->second.empty()) {
            query.Kind = TRdapQuery::TKind::NoAddress;
            return query;
        }
        query.Kind = TRdapQuery::TKind::Url;
        query.Url = found->second + "domain/" + name;
        query.Server = ServerOf(found->second);
        return query;
    }
    query.Kind = TRdapQuery::TKind::NotCovered;
    return query;
}

}  // namespace norvale
