// "Insert Rule" as a core step: the cells it has always written, and the typed rule the
// matcher reads from them where the trimmed pattern is not what the keyword alone gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/TActiveRules.h"
#include "rules/TRuleBuilder.h"
#include "rules/TRuleCells.h"
#include "util/ENorvaleError.h"

namespace norvale {
namespace {

// One case per editor state: the values typed, the cells the builder must write, and the keyword
// and position the rule must carry for the matcher.
struct TBuildCase {
    const char* what;
    TRuleEditorValues values;
    TRuleCells cells;
    std::string keyword;
    TKeyPosition position;
};

TRuleEditorValues Values(std::string keyword, TKeyPosition position) {
    TRuleEditorValues v;
    v.keyword = std::move(keyword);
    v.position = position;
    return v;
}

// Four leading cells (exclusion, the two flags as "No", length), then resize pads the row to
// fourteen, so ten extension cells all hold the same text.
std::vector<std::string> Sub(std::string length = "*", std::string exclude = "",
                             std::string extension = "Yes") {
    std::vector<std::string> cells{std::move(exclude), "No", "No", std::move(length)};
    cells.resize(14, extension);
    return cells;
}

TEST(RuleBuilder, WritesTheEditorsCellsAndReadsThePatternBack) {
    // Copies the values, applies the change and returns the copy, so a case can start from
    // Values(...) and set further fields.
    const auto with = [](TRuleEditorValues v, auto change) {
        change(v);
        return v;
    };
    // Worked cases: "A*b" anywhere is lowercased to pattern "*a*b*" while the keyword drops the
    // star to "ab"; " Shop " at end loses its trailing blank, giving "* shop" and keyword " shop".
    const std::vector<TBuildCase> cases = {
        {"defaults", TRuleEditorValues{}, {"**", Sub()}, "", TKeyPosition::Anywhere},
        {"blanks alone at start leave a lone star",
         Values("  ", TKeyPosition::AtStart),
         {"*", Sub()},
         "",
         TKeyPosition::Anywhere},
        {"an inner star stays in the pattern, not in the keyword",
         Values("A*b", TKeyPosition::Anywhere),
         {"*a*b*", Sub()},
         "ab",
         TKeyPosition::Anywhere},
        {"a blank at the pattern's start is trimmed, one inside stays",
         Values(" Shop ", TKeyPosition::AtEnd),
         {"* shop", Sub()},
         " shop",
         TKeyPosition::AtEnd},
        {"at most pasted text, exclusion trimmed, no extension",
         with(Values("x", TKeyPosition::AtStart),
              [](TRuleEditorValues& v) {
                  // The length text is written after "<=" unchecked, so "1x" gives the cell
                  // "<=1x".
                  v.length = TLengthChoice::NoMoreThan;
                  v.lengthText = "1x";
                  // The exclusion is trimmed of the tab and blank and lowercased, giving the cell
                  // "bad".
                  v.excludeKeyword = "\tBAD ";
                  // An empty mask writes "No" into all ten extension cells.
                  v.extensions = 0;
              }),
         {"x*", Sub("<=1x", "bad", "No")},
         "x",
         TKeyPosition::AtStart},
        {"no matter whatever the box holds",
         with(Values("", TKeyPosition::Anywhere), [](TRuleEditorValues& v) { v.lengthText = "9"; }),
         {"**", Sub()},
         "",
         TKeyPosition::Anywhere},
    };
    for (const TBuildCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each built rule must be checked, write the expected cells, and equal the rule parsed
        // back from those cells, so building and reading a file agree.
        const TRule rule = BuildRule(c.values);
        EXPECT_TRUE(rule.checked);
        EXPECT_EQ(CellsOf(rule), c.cells);
        EXPECT_EQ(rule.keyword, c.keyword);
        EXPECT_EQ(rule.position, c.position);
        EXPECT_EQ(rule, RuleFromCells(c.cells, true)) << "the same rule a file would give";
    }
}

TEST(RuleBuilder, ALoneStarFromBlanksTestsNoKeyword) {
    TActiveRules active;
    // The lone blank trims away, leaving a rule with no keyword, so it matches a name that holds
    // none of the typed text.
    active.BuildActiveRules({BuildRule(Values(" ", TKeyPosition::AtEnd))});
    EXPECT_TRUE(active.MatchesRules("anything", "com"));
}

TEST(RuleBuilder, RefusesAKeywordLongerThanTheBoxTakes) {
    // A keyword of exactly kMaxKeywordLength characters is taken; one more throws.
    EXPECT_NO_THROW(BuildRule(Values(std::string(kMaxKeywordLength, 'a'), TKeyPosition::AtEnd)));
    EXPECT_THROW(BuildRule(Values(std::string(kMaxKeywordLength + 1, 'a'), TKeyPosition::AtEnd)),
                 ENorvaleError);
    TRuleEditorValues v;
    // The exclusion keyword is held to the same limit as the keyword.
    v.excludeKeyword = std::string(kMaxKeywordLength + 1, 'b');
    EXPECT_THROW(BuildRule(v), ENorvaleError);
}

// A double-clicked rule fills the editor: inserting it again gives the same rule.
TEST(RuleBuilder, EditorValuesOfARuleBuildItAgain) {
    // Unlike the earlier helper, this one starts from default editor values.
    const auto with = [](auto change) {
        TRuleEditorValues v;
        change(v);
        return v;
    };
    // Cases cover the defaults, a keyword with exclusion and no dashes, a start keyword with no
    // digits, a zero-padded at-most length with only extensions 0 and 9, and an exact length with
    // no extensions.
    const TRuleEditorValues cases[] = {
        {},
        with([](TRuleEditorValues& v) {
            v.keyword = "shop";
            v.position = TKeyPosition::AtEnd;
            v.excludeKeyword = "x";
            v.noDashes = true;
        }),
        with([](TRuleEditorValues& v) {
            v.position = TKeyPosition::AtStart;
            v.keyword = "my";
            v.noDigits = true;
            v.length = TLengthChoice::NoMoreThan;
            v.lengthText = "007";
            v.extensions = ExtensionBit(0) | ExtensionBit(9);
        }),
        with([](TRuleEditorValues& v) {
            v.length = TLengthChoice::Exactly;
            v.lengthText = "6";
            v.extensions = 0;
        }),
    };
    for (const TRuleEditorValues& values : cases) {
        const TRule rule = BuildRule(values);
        // EditorValuesOf must invert BuildRule: rebuilding from the recovered values gives an
        // equal rule, and the length choice and extension mask survive unchanged.
        const TRuleEditorValues back = EditorValuesOf(rule);
        EXPECT_EQ(BuildRule(back), rule) << values.keyword << " " << values.lengthText;
        EXPECT_EQ(back.length, values.length);
        EXPECT_EQ(back.extensions, values.extensions);
    }
}

}  // namespace
}  // namespace norvale
