#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rules/TRule.h"
#include "util/ENorvaleError.h"

namespace norvale {

// What a load found. A damaged file (cut short, a length past its end) loads what
// it can; its original is then kept aside under another name (keptAsAside) before
// any later save can overwrite the rest.
struct TRuleListLoad {
    TRuleList rules;
    bool damaged = false;
    std::string keptAside;  // the new name of the damaged original, if it was moved
};

// A rule-list file holds a few hundred rules; these bound what a damaged or hostile one
// can make the program hold. A file past them is refused whole.
constexpr std::size_t kMaxRuleListFileBytes = std::size_t(4) << 20;
constexpr std::size_t kMaxRuleListRules = 100000;
// What the current layout can store of one rule: a text's length is 16 bits and the
// count of its texts a signed 16-bit number. The older layout has neither, so a file in
// it can hold rules that could never be saved again.
constexpr std::size_t kMaxStoredRuleText = 0xffff;
constexpr std::size_t kMaxStoredRuleCells = 0x7fff;

// A rule-list file that is refused: past the bounds above, or damaged where the reader
// must not take part of it. The text names the file and what is wrong.
class EDamagedRuleList : public EFileError {
public:
    using EFileError::EFileError;
};

// The rule-list file layout shared by rules.dat and every ".set" file ("LISTVIEW01").
// Writes atomically; refuses a text longer than kMaxRuleTextLength. Errors:
// "Cannot create file "%s". %s".
void SaveRuleList(const TRuleList& rules, const std::string& path);
// Reads both layouts (LISTVIEW01 and the older one). Errors: "Cannot open file "%s". %s";
// a file past the bounds raises EFileError (too large) or EDamagedRuleList and stays
// where it is. keepDamagedAside false: a reader that must not write (a read-only
// command while the desktop program may hold the folder) leaves a damaged file where it
// is.
TRuleListLoad LoadRuleList(const std::string& path, bool keepDamagedAside = true);

// The bytes of a rule-list file and back, for LoadRuleList, SaveRuleList and fuzzing;
// path only names the file in messages. DecodeRuleList never moves anything aside.
TRuleListLoad DecodeRuleList(std::string_view bytes, const std::string& path);
std::string EncodeRuleList(const TRuleList& rules, const std::string& path);

// "The rule-list file "%s" is damaged (it ends inside a rule). It was left as it is.":
// what a command that must not take part of a file says about a damaged one.
std::string DamagedRuleListMessage(const std::string& path);

}  // namespace norvale
