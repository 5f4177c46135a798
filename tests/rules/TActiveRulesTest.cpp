// The matcher as one table: every test of a rule, the order in which they run (which
// decides when a bad length cell raises) and rules as alternatives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/TActiveRules.h"
#include "rules/TRuleCells.h"
#include "util/ENorvaleError.h"

namespace norvale {
namespace {

// A checked rule; extensions: one letter per column, "Y" for "Yes", "N" for "No",
// anything else is written as given (single characters only).
TRule R(std::string pattern, std::string exclude = "", std::string dashes = "No",
        std::string digits = "No", std::string length = "*",
        std::string extensions = "YYYYYYYYYY") {
    // The caption holds the pattern; sub-items 0 to 3 are exclusion, dashes, digits and length,
    // and the extension letters add the sub-items after them, fourteen in all for the ten-letter
    // default.
    TRuleCells cells{std::move(pattern),
                     {std::move(exclude), std::move(dashes), std::move(digits), std::move(length)}};
    // A letter such as 'n' is kept as 'n', not turned into 'No', which lets a case check that only
    // the exact text No rejects an extension.
    for (const char e : extensions)
        cells.subItems.push_back(e == 'Y' ? "Yes" : e == 'N' ? "No" : std::string(1, e));
    // true marks the rule checked; unchecked rules are left out of the active set.
    return RuleFromCells(std::move(cells), true);
}

// One row of a table-driven check: the rules to build, the name and extension to match, and the
// expected answer.
struct TMatchCase {
    const char* what;
    TRuleList rules;
    std::string name;
    std::string extension;
    std::string expected;  // "yes", "no", or the error's text
};

// Each case's answer: "yes", "no" or the message the matcher raised.
void ExpectAnswers(const std::vector<TMatchCase>& cases) {
    for (const TMatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh matcher for each case, so rules built for one case never answer another.
        TActiveRules active;
        active.BuildActiveRules(c.rules);
        std::string got;
        // An ENorvaleError becomes its message, so a raise and an answer are compared as one
        // string; any other exception escapes and fails the test.
        try {
            got = active.MatchesRules(c.name, c.extension) ? "yes" : "no";
        } catch (const ENorvaleError& e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.expected);
    }
}

// The cases fix the order of a rule's tests: keyword, then exclusion, dashes and digits, then
// length, and the extension last, so a bad length cell raises only when every earlier test has
// passed, even for an extension outside the ten. Rules are tried in list order, and the first that
// accepts ends the walk before a later bad cell can raise.
TEST(Matcher, EveryTestInOrder) {
    const std::string com = "com";
    // The keyword follows the pattern's first and last characters: a star at both ends searches
    // anywhere, a star only at the end means at start, a star only at the start means at end, and
    // inner stars are dropped, so *a*b* searches for ab and axb fails. A pattern with no star at
    // either end, a lone star, an empty caption or *** makes no keyword test.
    const std::vector<TMatchCase> cases = {
        {"no active rules", {}, "shop", com, "no"},
        {"no keyword, all extensions", {R("**")}, "anything-9", com, "yes"},
        {"an extension outside the ten", {R("**")}, "shop", "xyz", "no"},
        {"the extension compares exactly", {R("**")}, "shop", "COM", "no"},
        {"last extension column",
         {R("**", "", "No", "No", "*", "NNNNNNNNNY")},
         "shop",
         "me.uk",
         "yes"},
        {"a cell other than exactly No accepts",
         {R("**", "", "No", "No", "*", "nNNNNNNNNN")},
         "shop",
         com,
         "yes"},
        {"the extension's cell is No",
         {R("**", "", "No", "No", "*", "NYYYYYYYYY")},
         "shop",
         com,
         "no"},

        {"anywhere: inside", {R("*shop*")}, "myshopping", com, "yes"},
        {"anywhere: at start", {R("*shop*")}, "shopping", com, "yes"},
        {"anywhere: case counts", {R("*shop*")}, "myShop", com, "no"},
        {"anywhere: the keyword itself", {R("*shop*")}, "shop", com, "yes"},
        {"at start: holds", {R("shop*")}, "shopnow", com, "yes"},
        {"at start: not at start", {R("shop*")}, "myshop", com, "no"},
        {"at start: name shorter than keyword", {R("shop*")}, "sho", com, "no"},
        {"at start: the keyword itself", {R("shop*")}, "shop", com, "yes"},
        {"at end: holds", {R("*shop")}, "myshop", com, "yes"},
        {"at end: not at end", {R("*shop")}, "shopnow", com, "no"},
        {"at end: name shorter than keyword", {R("*shop")}, "hop", com, "no"},
        {"at end: the keyword itself", {R("*shop")}, "shop", com, "yes"},
        {"a lone star is no keyword", {R("*")}, "x", com, "yes"},
        {"inner stars are dropped from the keyword", {R("*a*b*")}, "xaby", com, "yes"},
        {"inner stars are not wildcards", {R("*a*b*")}, "axb", com, "no"},
        {"first and last character decide: *a*b is at end", {R("*a*b")}, "xxab", com, "yes"},
        {"*a*b is not anywhere", {R("*a*b")}, "abxx", com, "no"},
        {"a pattern without stars has no keyword test", {R("shop")}, "zzz", com, "yes"},
        {"an inner star without an end star: no keyword test", {R("a*b")}, "zzz", com, "yes"},
        {"an empty caption: no keyword test", {R("")}, "zzz", com, "yes"},
        {"three stars: no keyword test", {R("***")}, "zzz", com, "yes"},

        {"excluded keyword found", {R("**", "bad")}, "badger", com, "no"},
        {"excluded keyword absent", {R("**", "bad")}, "goodone", com, "yes"},
        {"excluded keyword is case-sensitive", {R("**", "bad")}, "Badger", com, "yes"},
        {"a star in the exclusion is literal", {R("**", "b*d")}, "bad", com, "yes"},

        {"no dashes: a dash fails", {R("**", "", "Yes")}, "a-b", com, "no"},
        {"no dashes: without a dash", {R("**", "", "Yes")}, "ab", com, "yes"},
        {"no dashes only for exactly Yes", {R("**", "", "yes")}, "a-b", com, "yes"},
        {"no digits: a digit fails", {R("**", "", "No", "Yes")}, "ab7", com, "no"},
        {"no digits: without digits", {R("**", "", "No", "Yes")}, "ab", com, "yes"},

        {"exactly 6: six", {R("**", "", "No", "No", "=6")}, "abcdef", com, "yes"},
        {"exactly 6: five", {R("**", "", "No", "No", "=6")}, "abcde", com, "no"},
        {"exactly 6: seven", {R("**", "", "No", "No", "=6")}, "abcdefg", com, "no"},
        {"exactly: the first character is skipped whatever it is",
         {R("**", "", "No", "No", "x6")},
         "abcdef",
         com,
         "yes"},
        {"exactly with a sign", {R("**", "", "No", "No", "=+3")}, "abc", com, "yes"},
        {"a greater-than sign reads as exactly: five",
         {R("**", "", "No", "No", ">5")},
         "abcde",
         com,
         "yes"},
        {"a greater-than sign reads as exactly: six",
         {R("**", "", "No", "No", ">5")},
         "abcdef",
         com,
         "no"},
        {"exactly a number with leading zeros",
         {R("**", "", "No", "No", "=03")},
         "abc",
         com,
         "yes"},
        {"at most 6: three", {R("**", "", "No", "No", "<=6")}, "abc", com, "yes"},
        {"at most 6: six", {R("**", "", "No", "No", "<=6")}, "abcdef", com, "yes"},
        {"at most 6: seven", {R("**", "", "No", "No", "<=6")}, "abcdefg", com, "no"},
        {"at most a negative number", {R("**", "", "No", "No", "<=-1")}, "a", com, "no"},
        {"largest 32-bit length", {R("**", "", "No", "No", "<=2147483647")}, "a", com, "yes"},

        {"not a number",
         {R("**", "", "No", "No", "=abc")},
         "a",
         com,
         "'abc' is not a valid integer value"},
        {"no number after =",
         {R("**", "", "No", "No", "=")},
         "a",
         com,
         "'' is not a valid integer value"},
        {"no number after <=",
         {R("**", "", "No", "No", "<=")},
         "a",
         com,
         "'' is not a valid integer value"},
        {"an empty length cell",
         {R("**", "", "No", "No", "")},
         "a",
         com,
         "'' is not a valid integer value"},
        {"beyond 32 bits",
         {R("**", "", "No", "No", "=2147483648")},
         "a",
         com,
         "'2147483648' is not a valid integer value"},
        {"a blank is no digit",
         {R("**", "", "No", "No", "<= 5")},
         "a",
         com,
         "' 5' is not a valid integer value"},
        {"a sign alone",
         {R("**", "", "No", "No", "=-")},
         "a",
         com,
         "'-' is not a valid integer value"},
        {"bad length after a failing keyword test is never read",
         {R("x*", "", "No", "No", "=abc")},
         "a",
         com,
         "no"},
        {"bad length after a failing exclusion is never read",
         {R("**", "a", "No", "No", "=abc")},
         "a",
         com,
         "no"},
        {"bad length after failing digits is never read",
         {R("**", "", "No", "Yes", "=q")},
         "a1",
         com,
         "no"},
        {"bad length raises before the extension is looked at",
         {R("**", "", "No", "No", "=abc", "NNNNNNNNNN")},
         "a",
         "xyz",
         "'abc' is not a valid integer value"},

        {"rules are alternatives: the second accepts", {R("x*"), R("*b")}, "ab", com, "yes"},
        {"one rule's No, another's Yes",
         {R("**", "", "No", "No", "*", "NYYYYYYYYY"), R("*a*")},
         "a",
         com,
         "yes"},
        {"both rules fail", {R("x*"), R("y*")}, "ab", com, "no"},
        {"an accepting rule ends the walk before a bad one",
         {R("**"), R("**", "", "No", "No", "=z")},
         "a",
         com,
         "yes"},
        {"a failing rule passes the walk on to a bad one",
         {R("x*"), R("**", "", "No", "No", "=z")},
         "a",
         com,
         "'z' is not a valid integer value"},
    };
    // As the length cases show, * means no length test and <= means at most; otherwise the first
    // character is skipped whatever it is and the rest must equal the length, so >5 accepts five
    // letters and rejects six. The number is a signed 32-bit integer that may have a sign and
    // leading zeros but no blank, so =2147483648 and '<= 5' raise, and the error quotes the number
    // text.
    ExpectAnswers(cases);
}

// The matcher sorts rules by extension, name length, dash, digit and the bytes of
// their keywords before it looks at a name; these cases sit on the edges of that.
TEST(Matcher, PrefilteredRulesKeepTheirAnswers) {
    // The cases below compare 70- and 64-byte names against =64, =70, <=63, <=69 and <=70, each on
    // the edge where the answer flips.
    const std::string com = "com";
    const std::string longName(70, 'q');
    // An extension must equal one of the ten byte for byte, so co, comm, com with a trailing NUL
    // and the empty string all fail; keyword bytes, those above 0x7f included, compare exactly and
    // case-sensitively, even where the prefilter puts two bytes in one class.
    const std::vector<TMatchCase> cases = {
        {"an empty name against no keyword", {R("**")}, "", com, "yes"},
        {"an empty name against a keyword", {R("*a*")}, "", com, "no"},
        {"an empty name, exactly 0", {R("**", "", "No", "No", "=0")}, "", com, "yes"},
        {"an empty extension", {R("**")}, "a", "", "no"},
        {"a longer extension sharing a start", {R("**")}, "a", "comm", "no"},
        {"a shorter extension sharing a start", {R("**")}, "a", "co", "no"},
        {"an extension of nine bytes", {R("**")}, "a", "co.uk.com", "no"},
        {"an extension with a NUL byte", {R("**")}, "a", std::string("com\0", 4), "no"},
        {"every extension column on its own",
         {R("**", "", "No", "No", "*", "NNNNNNYNNN"), R("**", "", "No", "No", "*", "NNNNNNNYNN")},
         "a",
         "co.uk",
         "yes"},
        {"upper-case keyword, lower-case name", {R("*SHOP*")}, "shop", com, "no"},
        {"upper-case keyword, upper-case name", {R("*SHOP*")}, "mySHOP", com, "yes"},
        {"bytes above 0x7f in the keyword and name", {R("*\xe9t\xe9*")}, "\xe9t\xe9s", com, "yes"},
        {"a byte above 0x7f sharing a class with another byte",
         {R("*\xe9*")},
         std::string(1, char(0xe9 - 27)),
         com,
         "no"},
        {"an exclusion of a byte above 0x7f", {R("**", "\xff")}, "a\xff", com, "no"},
        {"no digits: the lowest digit", {R("**", "", "No", "Yes")}, "ab0", com, "no"},
        {"no digits: the highest digit", {R("**", "", "No", "Yes")}, "9ab", com, "no"},
        {"no digits, no dashes: a name with neither",
         {R("*b*", "", "Yes", "Yes")},
         "ab",
         com,
         "yes"},
        {"a dash in the keyword and no dashes", {R("*a-b*", "", "Yes")}, "a-b", com, "no"},
        {"a digit in the keyword and no digits", {R("*a1*", "", "No", "Yes")}, "a1", com, "no"},
        {"a keyword longer than the name", {R("*abcdef*")}, "abc", com, "no"},
        {"a keyword repeated in the name, last place", {R("*aab*")}, "aaaab", com, "yes"},
        {"at end on the longest names", {R("*q")}, longName, com, "yes"},
        {"exactly 70 on a 70-byte name", {R("**", "", "No", "No", "=70")}, longName, com, "yes"},
        {"exactly 64 on a 70-byte name", {R("**", "", "No", "No", "=64")}, longName, com, "no"},
        {"exactly 64 on a 64-byte name",
         {R("**", "", "No", "No", "=64")},
         std::string(64, 'q'),
         com,
         "yes"},
        {"at most 63 on a 64-byte name",
         {R("**", "", "No", "No", "<=63")},
         std::string(64, 'q'),
         com,
         "no"},
        {"at most 69 on a 70-byte name", {R("**", "", "No", "No", "<=69")}, longName, com, "no"},
        {"at most 70 on a 70-byte name", {R("**", "", "No", "No", "<=70")}, longName, com, "yes"},
        {"a bad length is reached whatever the name's length",
         {R("*q*", "", "No", "No", "=x", "NNNNNNNNNN")},
         longName,
         com,
         "'x' is not a valid integer value"},
        {"a bad length behind no-dashes is passed over",
         {R("**", "", "Yes", "No", "=x")},
         "a-b",
         "xyz",
         "no"},
        {"the earlier of two bad lengths raises",
         {R("**", "", "No", "No", "=first"), R("**", "", "No", "No", "=second")},
         "a",
         com,
         "'first' is not a valid integer value"},
        {"an accepting rule before a bad one on another extension",
         {R("**", "", "No", "No", "*", "NYNNNNNNNN"), R("**", "", "No", "No", "=z")},
         "a",
         "net",
         "yes"},
    };
    ExpectAnswers(cases);
}

// More rules than one machine word holds: the order across words still decides.
TEST(Matcher, ManyRulesKeepTheirOrder) {
    TRuleList rules;
    // Rule i searches for k<i>z anywhere, so each keyword matches only names holding that exact
    // run; k150z holds none of them.
    for (int i = 0; i < 150; ++i) rules.push_back(R("*k" + std::to_string(i) + "z*"));
    // Its keyword matches ak149z, but rule 149 accepts that name first, so this rule's bad length
    // cell is never parsed.
    rules.push_back(R("*k149z*", "", "No", "No", "=bad"));  // after the one that accepts
    TActiveRules active;
    active.BuildActiveRules(rules);
    EXPECT_TRUE(active.MatchesRules("ak149z", "com"));
    EXPECT_TRUE(active.MatchesRules("k70z", "com"));
    EXPECT_FALSE(active.MatchesRules("k150z", "com"));

    // Rule 100 now searches for k1 with a bad length. k0z is accepted by rule 0 first; k149z
    // passes rules 0 to 99, reaches rule 100 and raises before the accepting rule, now at 150;
    // k999 holds no k1 and no z, so nothing matches and nothing raises.
    rules.insert(rules.begin() + 100, R("*k1*", "", "No", "No", "=early"));
    active.BuildActiveRules(rules);
    EXPECT_TRUE(active.MatchesRules("k0z", "com")) << "rule 0 accepts before rule 100";
    EXPECT_THROW(active.MatchesRules("k149z", "com"), ENorvaleError) << "rule 100 raises first";
    EXPECT_FALSE(active.MatchesRules("k999", "com"));
}

TEST(ActiveRules, CopiesTheCheckedRulesWithTheirBareKeywords) {
    // Unchecked, so it is left out: the first row and the first keyword come from *x*y*.
    TRule off = R("*off*");
    off.checked = false;
    // Fifteen sub-items, one more than a full row has.
    TRuleCells extraCells = CellsOf(R("a*b*"));
    extraCells.subItems.push_back("surplus");
    const TRule extra = RuleFromCells(extraCells, true);
    // Only five sub-items, so the row is skipped; its index 2 counts the unchecked rule too,
    // because SkippedRows reports positions in the list given.
    const TRule shortRow =
        RuleFromCells({"*", {"", "No", "No", "*", "Yes"}}, true);  // a file written elsewhere
    TActiveRules active;
    active.BuildActiveRules({off, R("*x*y*"), shortRow, extra, R("**")});

    // Keywords are the patterns with their stars removed: *x*y* gives xy, a*b* gives ab and **
    // gives the empty keyword, while the caption keeps its stars.
    EXPECT_EQ(active.ActiveKeywords(), (std::vector<std::string>{"xy", "ab", ""}));
    ASSERT_EQ(active.Rows().size(), 3u);
    EXPECT_EQ(CellsOf(active.Rows()[1]).caption, "a*b*");
    EXPECT_EQ(CellsOf(active.Rows()[1]).subItems.size(), 14u);  // sub-items 0 to 13 only
    EXPECT_EQ(active.SkippedRows(), (std::vector<std::size_t>{2}));
    // A rebuild starts afresh.
    active.BuildActiveRules({});
    EXPECT_TRUE(active.Rows().empty());
    EXPECT_TRUE(active.ActiveKeywords().empty());
}

TEST(ActiveRules, AShortRowNeitherAcceptsNorFails) {
    TActiveRules active;
    // The second rule has the four test cells but no extension cells, so it is short too; its bad
    // length is never parsed, and the answer is no rather than an error.
    active.BuildActiveRules(
        {RuleFromCells({"**", {}}, true), RuleFromCells({"**", {"", "No", "No", "=bad"}}, true)});
    EXPECT_FALSE(active.MatchesRules("anything", "com"));
    // A short rule before a full one does not stop the walk: *a* still accepts.
    active.BuildActiveRules({RuleFromCells({"**", {}}, true), R("*a*")});
    EXPECT_TRUE(active.MatchesRules("a", "com"));
}

}  // namespace
}  // namespace norvale
