#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "domains/TExtensions.h"
#include "rules/TRule.h"

namespace norvale {

// The columns of a rule: the caption ("contains"), one sub-item for each of the other
// four tests, then one for each extension in table order.
inline constexpr std::array<std::string_view, 5> kRuleTestCaptions = {
    "contains", "exclude", "no dashes", "no digits", "length"};
constexpr int kRuleColumnCount = static_cast<int>(kRuleTestCaptions.size() + kExtensionCount);
constexpr int kRuleSubItemCount = kRuleColumnCount - 1;
// The sub-item of kExtensions[0].
constexpr std::size_t kFirstExtensionSubItem = kRuleTestCaptions.size() - 1;

// The captions of the rule list's columns, in column order.
inline constexpr std::array<std::string_view, kRuleColumnCount> kRuleColumnCaptions = [] {
    std::array<std::string_view, kRuleColumnCount> captions{};
    std::size_t i = 0;
    for (const std::string_view caption : kRuleTestCaptions) captions[i++] = caption;
    for (const std::string_view extension : kExtensions) captions[i++] = extension;
    return captions;
}();

// The rule the cells say, as the matcher reads them: the keyword is the caption without
// any "*" and its position comes from the caption's first and last byte; a flag is on
// for exactly "Yes"; the length cell is "*", or "<=" and a number, or else its first
// byte, whatever it is, and a number; an extension is on unless its cell is exactly
// "No". Cells that are not what those values give back are kept in storedCells, so
// that CellsOf returns them unchanged.
TRule RuleFromCells(TRuleCells cells, bool checked);

// The cells of a rule: those it was read from while its values are still theirs,
// otherwise the cells the editor writes for those values.
TRuleCells CellsOf(const TRule& rule);

// False for a rule read from a row short of kRuleSubItemCount sub-items: the matcher
// leaves such a row out, since it cannot know what the missing cells would have said.
bool HasAllCells(const TRule& rule);

// The rule without any cells past the last column, as the active rules copy it.
TRule WithoutSurplusCells(const TRule& rule);

}  // namespace norvale
