#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "availability/TRdapBootstrap.h"

namespace norvale {

// What a check found: the domain is taken, it can be registered now, or we cannot tell.
enum class TAvailability : std::uint8_t { Registered, Available, Unknown };

// "registered", "available", "unknown": the program's texts for the answers, in the
// kept results file, on the command line and in the grids.
std::string_view AvailabilityText(TAvailability answer);
std::optional<TAvailability> AvailabilityFromText(std::string_view text);

// An answer with what backs it: for registered, the status values and the expiration
// date; for unknown, the reason. One line of printable text, no tabs.
struct TAvailabilityResult {
    TAvailability Answer = TAvailability::Unknown;
    std::string Detail;

    bool operator==(const TAvailabilityResult&) const = default;
};

// The plain values read from a JSON answer body (the reading itself is the Qt layer's).
struct TRdapObject {
    std::string ObjectClass;
    std::vector<std::string> Status;
    std::string Expiration;  // the eventDate of the "expiration" event, as given
};

// How one request ended, as the HTTP client saw it.
struct TRdapReply {
    enum class TEnd {
        Answered,         // a status and a body
        NoConnection,     // no connection, or it broke before the answer was whole
        Timeout,          // no whole answer within the time allowed
        TooLarge,         // a body past the cap
        RedirectRefused,  // a redirect to an address we do not follow
    };
    TEnd End = TEnd::Answered;
    int Status = 0;
    bool Redirected = false;            // a redirect led to another server
    std::optional<TRdapObject> Object;  // nullopt: the body was not a JSON object
    std::string Problem;                // the client's words for NoConnection
};

// The one answer a reply gives: 200 with an RDAP domain object is registered, 404 from
// the server the registry names is available, everything else unknown with its reason.
TAvailabilityResult ClassifyRdapReply(const TRdapReply& reply);
// The answer for a domain that is not asked at all (any kind but Url).
TAvailabilityResult UnaskedResult(TRdapQuery::TKind kind);
// Unknown after 429 on every try.
TAvailabilityResult RateLimitedResult();

// How long a 429 asks us to wait: Retry-After in whole seconds, at most maxMs;
// defaultMs when it is absent or not a number of seconds (a date is not honoured).
std::int64_t RetryAfterMs(std::string_view header, std::int64_t defaultMs, std::int64_t maxMs);

}  // namespace norvale
