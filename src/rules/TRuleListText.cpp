/*
 * Joins a rule list into tab-separated clipboard text: first the caption line, then one line per
 * rule built from CellsOf. An empty list yields the caption line alone.
 */
#include "rules/TRuleListText.h"

#include "rules/TRuleCells.h"

namespace norvale {

std::string RuleListText(const TRuleList& rules) {
    std::string text;
    for (const std::string_view caption : kRuleColumnCaptions) {
        text += caption;
        text += '\t';
    }
    text += "\r\n";
    for (const TRule& rule : rules) {
        const TRuleCells cells = CellsOf(rule);
        text += cells.caption;
        for (const std::string& cell : cells.subItems) {
            text += '\t';
            text += cell;
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace norvale
