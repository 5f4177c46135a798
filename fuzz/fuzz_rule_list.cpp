// The rule-list files (rules.dat and the sets), in both layouts. Whatever a file loads
// as must save and load back as the same rules: the desktop program saves what it
// loaded at the next change.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TFuzzSupport.h"
#include "rules/TRuleListFile.h"

using namespace norvale;
using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader's own cap on the file comes before any decoding.
    if (size > kMaxRuleListFileBytes)
        return 0;
    const std::string path = "rules.dat";
    TRuleListLoad load;
    try {
        load = DecodeRuleList(fuzz::Bytes(data, size), path);
    } catch (const EDamagedRuleList&) {
        return 0;
    }
    Require(load.rules.size() <= kMaxRuleListRules, "more rules than the cap were kept");
    const std::string saved = EncodeRuleList(load.rules, path);
    const TRuleListLoad back = DecodeRuleList(saved, path);
    Require(!back.damaged, "a saved rule list reads back as damaged");
    Require(back.rules == load.rules, "a saved rule list reads back as other rules");
    return 0;
}
