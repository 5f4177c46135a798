/*
 * Converts between a rule's values and the text cells that the list view and rule-list files hold.
 * Decode reads cells the way the matcher does, and Encode writes the cells the editor gives for a
 * set of values. RuleFromCells keeps the original cells in storedCells only when Encode would not
 * reproduce them. HeldCells lets CellsOf, HasAllCells and WithoutSurplusCells use those stored
 * cells only while decoding them still gives the rule's current values, so an edited rule is
 * written fresh.
 */
#include "rules/TRuleCells.h"

#include <string>
#include <utility>

namespace norvale {

namespace {
// Sub-item indexes of the four test cells; the extension cells follow them, starting at
// kFirstExtensionSubItem.
constexpr std::size_t kExcludeCell = 0;
constexpr std::size_t kDashesCell = 1;
constexpr std::size_t kDigitsCell = 2;
constexpr std::size_t kLengthCell = 3;

const char* YesNo(bool on) {
    return on ? "Yes" : "No";
}

// A leading "*" alone means the keyword ends the name, and a trailing one alone means it starts
// the name: "*shop" gives AtEnd and "shop*" gives AtStart. A lone "*" is both first and last, so
// it gives Anywhere.
TKeyPosition PositionOfPattern(const std::string& pattern) {
    const bool first = !pattern.empty() && pattern.front() == '*';
    const bool last = !pattern.empty() && pattern.back() == '*';
    if (first && last)
        return TKeyPosition::Anywhere;
    if (first)
        return TKeyPosition::AtEnd;
    if (last)
        return TKeyPosition::AtStart;
    return TKeyPosition::Unmarked;
}

TRuleLength LengthOfCell(const std::string& cell) {
    if (cell == "*")
        return {};
    // rfind from position 0 tests only the prefix, so "<=12" gives NoMoreThan with "12", while
    // "=12" or "x12" fall through to Exactly with "12".
    if (cell.rfind("<=", 0) == 0)
        return {TLengthChoice::NoMoreThan, cell.substr(2)};
    // The editor writes "=" here; any other first byte means the same.
    return {TLengthChoice::Exactly, cell.size() > 1 ? cell.substr(1) : std::string()};
}

// A missing cell means no test, and no extension.
TRule Decode(const TRuleCells& cells, bool checked) {
    const auto cell = [&](std::size_t i) -> const std::string* {
        return i < cells.subItems.size() ? &cells.subItems[i] : nullptr;
    };
    TRule rule;
    rule.checked = checked;
    // Every "*" is dropped, inner ones too, so "a*b" yields the keyword "ab" with position
    // Unmarked.
    for (const char c : cells.caption)
        if (c != '*')
            rule.keyword.push_back(c);
    rule.position = PositionOfPattern(cells.caption);
    if (const std::string* exclude = cell(kExcludeCell))
        rule.excludeKeyword = *exclude;
    rule.noDashes = cell(kDashesCell) && *cell(kDashesCell) == "Yes";
    rule.noDigits = cell(kDigitsCell) && *cell(kDigitsCell) == "Yes";
    if (const std::string* length = cell(kLengthCell))
        rule.length = LengthOfCell(*length);
    // Cleared first because TRule defaults to every extension, and a missing extension cell must
    // leave its bit off.
    rule.extensions = 0;
    for (std::size_t i = 0; i < kExtensionCount; ++i) {
        const std::string* on = cell(kFirstExtensionSubItem + i);
        if (on && *on != "No")
            rule.extensions |= ExtensionBit(i);
    }
    return rule;
}

TRuleCells Encode(const TRule& rule) {
    TRuleCells cells;
    switch (rule.position) {
        case TKeyPosition::Anywhere:
            cells.caption = "*" + rule.keyword + "*";
            break;
        case TKeyPosition::AtStart:
            cells.caption = rule.keyword + "*";
            break;
        case TKeyPosition::AtEnd:
            cells.caption = "*" + rule.keyword;
            break;
        case TKeyPosition::Unmarked:
            cells.caption = rule.keyword;
            break;
    }
    cells.subItems.reserve(static_cast<std::size_t>(kRuleSubItemCount));
    cells.subItems.push_back(rule.excludeKeyword);
    cells.subItems.push_back(YesNo(rule.noDashes));
    cells.subItems.push_back(YesNo(rule.noDigits));
    switch (rule.length.choice) {
        case TLengthChoice::NoMatter:
            cells.subItems.push_back("*");
            break;
        case TLengthChoice::Exactly:
            cells.subItems.push_back("=" + rule.length.number);
            break;
        case TLengthChoice::NoMoreThan:
            cells.subItems.push_back("<=" + rule.length.number);
            break;
    }
    for (std::size_t i = 0; i < kExtensionCount; ++i)
        cells.subItems.push_back(YesNo(rule.extensions & ExtensionBit(i)));
    return cells;
}

// The stored cells, while they still say what the rule's values say: a rule whose values
// were changed after it was read is written from its values.
const TRuleCells* HeldCells(const TRule& rule) {
    if (!rule.storedCells)
        return nullptr;
    // Compared with storedCells removed, since Decode never fills that field and the comparison
    // would otherwise always fail.
    TRule values = rule;
    values.storedCells.reset();
    return Decode(*rule.storedCells, rule.checked) == values ? &*rule.storedCells : nullptr;
}
}  // namespace

TRule RuleFromCells(TRuleCells cells, bool checked) {
    TRule rule = Decode(cells, checked);
    // Rows the editor wrote round-trip exactly and keep no copy; caption "a*b" encodes back as
    // "ab", so its cells are kept.
    if (Encode(rule) != cells)
        rule.storedCells = std::move(cells);
    return rule;
}

TRuleCells CellsOf(const TRule& rule) {
    if (const TRuleCells* held = HeldCells(rule))
        return *held;
    return Encode(rule);
}

bool HasAllCells(const TRule& rule) {
    const TRuleCells* held = HeldCells(rule);
    // A rule without held cells is encoded from its values and so has every cell.
    return !held || held->subItems.size() >= static_cast<std::size_t>(kRuleSubItemCount);
}

TRule WithoutSurplusCells(const TRule& rule) {
    const TRuleCells* held = HeldCells(rule);
    if (!held || held->subItems.size() <= static_cast<std::size_t>(kRuleSubItemCount))
        return rule;
    TRuleCells kept{held->caption,
                    {held->subItems.begin(), held->subItems.begin() + kRuleSubItemCount}};
    return RuleFromCells(std::move(kept), rule.checked);
}

}  // namespace norvale
