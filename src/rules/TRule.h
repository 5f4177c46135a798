#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "domains/TExtensions.h"

namespace norvale {

// The longest text a rule-list file holds.
constexpr std::size_t kMaxRuleTextLength = 2049;
// The longest keyword the editor and "rules add" take.
constexpr std::size_t kMaxKeywordLength = 255;

// The bit of kExtensions[index] in a TExtensionMask.
constexpr TExtensionMask ExtensionBit(std::size_t index) {
    return static_cast<TExtensionMask>(TExtensionMask(1) << index);
}

// Where the keyword must stand in a name. The first three are the editor's choices, in
// the order of its drop-down list. Unmarked is a pattern with a "*" at neither end,
// which only a hand-edited row holds; it tests no keyword.
enum class TKeyPosition : int { Anywhere = 0, AtStart = 1, AtEnd = 2, Unmarked = 3 };

// The editor's length choices, in the order of its drop-down list.
enum class TLengthChoice : int { NoMatter = 0, Exactly = 1, NoMoreThan = 2 };

struct TRuleLength {
    TLengthChoice choice = TLengthChoice::NoMatter;
    // The number as written ("7", "007", "+3"), so that the rule goes back to the same
    // cell; empty for NoMatter. It need not be a number at all (pasted text, a file
    // written elsewhere): the matcher then raises "'%s' is not a valid integer value"
    // with this text.
    std::string number;

    bool operator==(const TRuleLength&) const = default;
};

// A rule as the list view shows it and a rule-list file stores it: the caption (the
// keyword pattern) and the sub-items, one for each further column in every rule the
// program writes. The columns and the conversions to and from TRule are in TRuleCells.h.
struct TRuleCells {
    std::string caption;
    std::vector<std::string> subItems;

    bool operator==(const TRuleCells&) const = default;
};

// One rule: a name passes it when every test holds.
struct TRule {
    std::string keyword;  // never holds "*"; empty: no keyword test
    TKeyPosition position = TKeyPosition::Anywhere;
    std::string excludeKeyword;  // taken literally; empty: none
    bool noDashes = false;
    bool noDigits = false;
    TRuleLength length;
    TExtensionMask extensions = kAllExtensions;
    bool checked = false;  // the check box: only checked rules take part in matching

    // The cells the rule was read from, when they are not the ones its values give: a
    // row edited by hand or written by another program ("a*b", "x6", "maybe", a row
    // short of cells or with more). They go back to the list and the file unchanged;
    // the values above are what they mean to the matcher.
    std::optional<TRuleCells> storedCells;

    bool operator==(const TRule&) const = default;
};

// The rows of the rule list in order; duplicates are kept.
using TRuleList = std::vector<TRule>;

}  // namespace norvale
