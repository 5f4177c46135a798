#include "rules/TRuleBuilder.h"

#include "rules/TRuleCells.h"
#include "util/ENorvaleError.h"
#include "util/TAscii.h"

namespace norvale {

std::string LowerTrimmed(std::string_view text) {
    return LowerAscii(TrimBlanks(text));
}

TRule BuildRule(const TRuleEditorValues& values) {
    if (values.keyword.size() > kMaxKeywordLength ||
        values.excludeKeyword.size() > kMaxKeywordLength)
        throw ENorvaleError("A keyword holds at most " + std::to_string(kMaxKeywordLength) +
                            " characters.");
    // The pattern is trimmed as a whole, so a blank typed next to a "*" stays, and the
    // keyword and its position are what the trimmed pattern says: blanks alone at start
    // leave "*", a "*" typed first at start makes it anywhere, an inner "*" drops out of
    // the keyword. The cells stay exactly as the editor has always written them.
    std::string pattern;
    switch (values.position) {
        case TKeyPosition::Anywhere:
            pattern = "*" + values.keyword + "*";
            break;
        case TKeyPosition::AtStart:
            pattern = values.keyword + "*";
            break;
        case TKeyPosition::AtEnd:
            pattern = "*" + values.keyword;
            break;
        case TKeyPosition::Unmarked:
            pattern = values.keyword;
            break;
    }
    TRule rule;
    rule.excludeKeyword = LowerTrimmed(values.excludeKeyword);
    rule.noDashes = values.noDashes;
    rule.noDigits = values.noDigits;
    rule.length.choice = values.length;
    if (values.length != TLengthChoice::NoMatter)
        rule.length.number = values.lengthText;
    rule.extensions = values.extensions & kAllExtensions;
    TRuleCells cells = CellsOf(rule);
    cells.caption = LowerTrimmed(pattern);
    return RuleFromCells(std::move(cells), true);
}

TRuleEditorValues EditorValuesOf(const TRule& rule) {
    TRuleEditorValues values;
    values.keyword = rule.keyword;
    values.position =
        rule.position == TKeyPosition::Unmarked ? TKeyPosition::Anywhere : rule.position;
    values.excludeKeyword = rule.excludeKeyword;
    values.noDashes = rule.noDashes;
    values.noDigits = rule.noDigits;
    values.length = rule.length.choice;
    if (rule.length.choice != TLengthChoice::NoMatter)
        values.lengthText = rule.length.number;
    values.extensions = rule.extensions;
    return values;
}

}  // namespace norvale
