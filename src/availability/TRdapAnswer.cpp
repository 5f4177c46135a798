/*
 * Turns how an RDAP request ended into one of three answers with a one-line reason, and converts
 * answers to and from their kept texts. ClassifyRdapReply judges a finished request, and
 * UnaskedResult covers names that were never sent. RetryAfterMs turns a 429's Retry-After header
 * into a wait. Every detail passes through OneLine, so it stays printable and short enough for one
 * tab-separated field.
 */
#include "availability/TRdapAnswer.h"

#include <algorithm>

#include "util/TAscii.h"

namespace norvale {

namespace {
// The detail is one field of a tab-separated line; a server chose these texts.
constexpr std::size_t kMaxDetail = 300;

// The cut at kMaxDetail counts bytes of the cleaned text: 500 printable characters keep the first
// 300.
std::string OneLine(std::string_view text) {
    std::string out = PrintableText(text);
    if (out.size() > kMaxDetail)
        out.resize(kMaxDetail);
    return out;
}

TAvailabilityResult UnknownBecause(std::string reason) {
    return {TAvailability::Unknown, OneLine(reason)};
}

// Builds, for example, "status: active, client hold; expires 2030-01-01", skipping empty status
// values. With no status and no date the detail is empty.
std::string RegisteredDetail(const TRdapObject& object) {
    std::string detail;
    for (const std::string& status : object.Status) {
        if (status.empty())
            continue;
        detail += detail.empty() ? "status: " : ", ";
        detail += status;
    }
    if (!object.Expiration.empty()) {
        if (!detail.empty())
            detail += "; ";
        detail += "expires " + object.Expiration;
    }
    return OneLine(detail);
}
}  // namespace

std::string_view AvailabilityText(TAvailability answer) {
    switch (answer) {
        case TAvailability::Registered:
            return "registered";
        case TAvailability::Available:
            return "available";
        case TAvailability::Unknown:
            break;
    }
    return "unknown";
}

// Tries each answer's text in turn; the match is exact, so "Available" gives nullopt.
std::optional<TAvailability> AvailabilityFromText(std::string_view text) {
    for (const TAvailability answer :
         {TAvailability::Registered, TAvailability::Available, TAvailability::Unknown})
        if (text == AvailabilityText(answer))
            return answer;
    return std::nullopt;
}

TAvailabilityResult ClassifyRdapReply(const TRdapReply& reply) {
    // Transport failures are decided first, since they carry no usable status.
    switch (reply.End) {
        case TRdapReply::TEnd::NoConnection:
            return UnknownBecause(reply.Problem.empty() ? "no connection"
                                                        : "no connection: " + reply.Problem);
        case TRdapReply::TEnd::Timeout:
            return UnknownBecause("timeout");
        case TRdapReply::TEnd::TooLarge:
            return UnknownBecause("answer too large");
        case TRdapReply::TEnd::RedirectRefused:
            return UnknownBecause("redirect refused");
        case TRdapReply::TEnd::Answered:
            break;
    }
    const int status = reply.Status;
    // A 200 counts only when the body parsed to an object whose objectClass is "domain" in any
    // case. A 200 with an HTML page or another object class is unknown.
    if (status == 200) {
        if (reply.Object && EqualFolded(reply.Object->ObjectClass, "domain"))
            return {TAvailability::Registered, RegisteredDetail(*reply.Object)};
        return UnknownBecause("not an RDAP answer");
    }
    // 404 is the only way to reach Available, and only when no redirect moved the request to
    // another server.
    if (status == 404) {
        // Another server's "not found" says nothing about the registry's own records.
        if (reply.Redirected)
            return UnknownBecause("404 from a server the registry did not name");
        return {TAvailability::Available, {}};
    }
    // The checker retries a 429 while it has tries left, so one that arrives here has used them
    // all.
    if (status == 429)
        return RateLimitedResult();
    // A redirect the client did not follow: to a scheme it does not speak.
    if (status >= 300 && status <= 399)
        return UnknownBecause("redirect refused");
    if (status >= 500 && status <= 599)
        return UnknownBecause("server error " + std::to_string(status));
    // Any other status, such as 410, is unknown with its bare code: "HTTP 410".
    return UnknownBecause("HTTP " + std::to_string(status));
}

// Url queries are sent, so Url reaching this function gives the plain "not asked".
TAvailabilityResult UnaskedResult(TRdapQuery::TKind kind) {
    switch (kind) {
        case TRdapQuery::TKind::BadName:
            return UnknownBecause("not a domain name");
        case TRdapQuery::TKind::NotCovered:
            return UnknownBecause("extension not covered by RDAP");
        case TRdapQuery::TKind::NoAddress:
            return UnknownBecause("no usable RDAP address");
        case TRdapQuery::TKind::Url:
            break;
    }
    return UnknownBecause("not asked");
}

TAvailabilityResult RateLimitedResult() {
    return UnknownBecause("rate limited");
}

// Only 1 to 9 plain digits are taken as seconds, so the multiplication by 1000 cannot overflow.
// "120" gives 120000 ms, capped at maxMs. An HTTP date, "-5" or an empty header falls back to
// defaultMs, which is capped too.
std::int64_t RetryAfterMs(std::string_view header, std::int64_t defaultMs, std::int64_t maxMs) {
    header = TrimBlanks(header);
    if (header.empty() || header.size() > 9 ||
        !std::all_of(header.begin(), header.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::min(defaultMs, maxMs);
    return std::min<std::int64_t>(std::stoll(std::string(header)) * 1000, maxMs);
}

}  // namespace norvale
