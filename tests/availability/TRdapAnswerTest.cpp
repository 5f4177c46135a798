/*
 * Tests the functions that turn an RDAP reply into an availability answer with a short reason,
 * along with the answers' text form and the Retry-After parser. Answered builds a reply that
 * reached a server, with an HTTP status, an optional parsed object and a redirect flag. Ended
 * builds one that stopped before any status, with an end reason and problem text.
 */
#include "availability/TRdapAnswer.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using TEnd = TRdapReply::TEnd;
constexpr auto kRegistered = TAvailability::Registered;
constexpr auto kAvailable = TAvailability::Available;
constexpr auto kUnknown = TAvailability::Unknown;

TRdapReply Answered(int status, std::optional<TRdapObject> object = std::nullopt,
                    bool redirected = false) {
    TRdapReply reply;
    reply.Status = status;
    reply.Object = std::move(object);
    reply.Redirected = redirected;
    return reply;
}

TRdapReply Ended(TEnd end, std::string problem = {}) {
    TRdapReply reply;
    reply.End = end;
    reply.Problem = std::move(problem);
    return reply;
}

TEST(RdapAnswer, EachReplyGivesOneAnswerWithItsReason) {
    const TRdapObject domain{"domain", {"active", "pending delete"}, "2026-12-20T00:00:00Z"};
    const TRdapObject bare{"Domain", {}, ""};
    const TRdapObject entity{"entity", {"active"}, ""};
    // Tabs and newlines in a status would break the tab-separated lines of the book, so each comes
    // out as '?'.
    const TRdapObject hostile{"domain", {"a\tb\nc"}, ""};
    const struct {
        TRdapReply reply;
        TAvailabilityResult result;
    } cases[] = {
        {Answered(200, domain),
         {kRegistered, "status: active, pending delete; expires 2026-12-20T00:00:00Z"}},
        {Answered(200, bare), {kRegistered, ""}},
        {Answered(200, hostile), {kRegistered, "status: a?b?c"}},
        {Answered(200, entity), {kUnknown, "not an RDAP answer"}},
        {Answered(200), {kUnknown, "not an RDAP answer"}},
        {Answered(404), {kAvailable, ""}},
        {Answered(404, std::nullopt, true),
         {kUnknown, "404 from a server the registry did not name"}},
        {Answered(429), {kUnknown, "rate limited"}},
        {Answered(500), {kUnknown, "server error 500"}},
        {Answered(503, domain), {kUnknown, "server error 503"}},
        {Answered(403), {kUnknown, "HTTP 403"}},
        {Answered(302), {kUnknown, "redirect refused"}},
        {Ended(TEnd::Timeout), {kUnknown, "timeout"}},
        {Ended(TEnd::TooLarge), {kUnknown, "answer too large"}},
        {Ended(TEnd::RedirectRefused), {kUnknown, "redirect refused"}},
        {Ended(TEnd::NoConnection, "Connection refused"),
         {kUnknown, "no connection: Connection refused"}},
    };
    // Only a 200 whose object class is domain, in any case, counts as registered, and a 404 counts
    // as available only when no redirect led to it; other statuses and ends give Unknown with
    // their reason.
    for (const auto& c : cases) {
        const TAvailabilityResult result = ClassifyRdapReply(c.reply);
        EXPECT_EQ(result.Answer, c.result.Answer) << c.result.Detail;
        EXPECT_EQ(result.Detail, c.result.Detail);
    }
    // A 1000-character status is cut so the detail stays within 300 characters.
    TRdapObject longStatus{"domain", {std::string(1000, 's')}, ""};
    EXPECT_LE(ClassifyRdapReply(Answered(200, longStatus)).Detail.size(), 300u);
}

TEST(RdapAnswer, TextsRoundTripAndUnaskedDomainsAreUnknown) {
    // Every answer survives the trip to text and back, but the text is case-sensitive, so
    // "Available" is not read.
    for (const TAvailability answer : {kRegistered, kAvailable, kUnknown})
        EXPECT_EQ(AvailabilityFromText(AvailabilityText(answer)), answer);
    EXPECT_EQ(AvailabilityFromText("Available"), std::nullopt);
    // Domains never sent to a server are Unknown, whatever the reason they were not asked.
    EXPECT_EQ(UnaskedResult(TRdapQuery::TKind::NotCovered),
              (TAvailabilityResult{kUnknown, "extension not covered by RDAP"}));
    EXPECT_EQ(UnaskedResult(TRdapQuery::TKind::NoAddress).Answer, kUnknown);
    EXPECT_EQ(UnaskedResult(TRdapQuery::TKind::BadName).Answer, kUnknown);
}

TEST(RdapAnswer, RetryAfterIsWholeSecondsCappedWithADefault) {
    // Whole seconds become ms, with spaces trimmed and 0 kept. 61 s is capped at 60000 ms, while
    // negative, fractional, non-numeric, empty, too large or date forms give the 5000 ms default.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"1", 1000},
        {" 7 ", 7000},
        {"0", 0},
        {"60", 60000},
        {"61", 60000},
        {"", 5000},
        {"-1", 5000},
        {"1.5", 5000},
        {"abc", 5000},
        {"99999999999", 5000},
        {"Wed, 21 Oct 2026 07:28:00 GMT", 5000},
    };
    for (const auto& [header, ms] : cases)
        EXPECT_EQ(RetryAfterMs(header, 5000, 60000), ms) << header;
}

}  // namespace
}  // namespace norvale
