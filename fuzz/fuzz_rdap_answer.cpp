// One RDAP answer, read and classified as the check does: the first two bytes choose
// the status and whether a redirect led there, the rest is the body. Whatever the
// server sends, there is exactly one answer, its detail is one printable line, and it
// survives the kept results file unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TFuzzSupport.h"
#include "availability/TAvailabilityBook.h"
#include "availability/TRdapAnswer.h"
#include "availability/qt/TRdapJson.h"
#include "util/TAscii.h"

using namespace norvale;
using fuzz::Require;

namespace {
constexpr int kStatuses[] = {200, 200, 200, 200, 404, 429, 500, 503, 302, 403, 0, 204};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    TRdapReply reply;
    reply.Status = kStatuses[data[0] % std::size(kStatuses)];
    reply.Redirected = (data[1] & 1) != 0;
    const std::string_view body = fuzz::Bytes(data + 2, size - 2);
    if (reply.Status == 200)
        reply.Object = ParseRdapObject(body);
    const TAvailabilityResult result = ClassifyRdapReply(reply);

    const bool domainObject = reply.Object && EqualFolded(reply.Object->ObjectClass, "domain");
    Require((result.Answer == TAvailability::Registered) == (reply.Status == 200 && domainObject),
            "registered without a domain object, or a domain object not registered");
    Require(
        (result.Answer == TAvailability::Available) == (reply.Status == 404 && !reply.Redirected),
        "available other than from the named server's 404");
    Require(result.Detail.size() <= 300, "a detail longer than a line");
    for (const char c : result.Detail)
        Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a control byte in a detail");
    Require(result.Answer == TAvailability::Unknown ? !result.Detail.empty() : true,
            "unknown without its reason");

    // Kept and read back, the result is the same.
    const auto entries = TAvailabilityBook::Parse(
        TAvailabilityBook::Serialize({{"shop.com", {result, 1797157200}}}));
    Require(entries.size() == 1 && entries.at("shop.com").Result == result &&
                entries.at("shop.com").CheckedAt == 1797157200,
            "a result that the kept results file changes");
    return 0;
}
