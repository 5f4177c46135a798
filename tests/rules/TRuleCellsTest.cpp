// A rule's cells and its typed values: what each cell form means, and that every form,
// hand-edited ones included, comes back from the typed rule byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/TRuleCells.h"

namespace norvale {
namespace {

// Sub-items from the exclusion, the two flags, the length and one letter per extension:
// "Y" for "Yes", "N" for "No", "m" for "maybe"; fewer letters give a short row.
std::vector<std::string> Sub(std::string exclude, std::string dashes, std::string digits,
                             std::string length, const std::string& extensions = "YYYYYYYYYY") {
    // The first four cells are the exclusion, the dash flag, the digit flag and the length, in
    // that order.
    std::vector<std::string> cells{std::move(exclude), std::move(dashes), std::move(digits),
                                   std::move(length)};
    // 'Y' maps to "Yes", 'N' to "No" and any other letter to "maybe", so the default ten letters
    // give a fourteen-cell row.
    for (const char e : extensions) cells.push_back(e == 'Y' ? "Yes" : e == 'N' ? "No" : "maybe");
    return cells;
}

// One raw row with the typed values the matcher must read from it.
struct TCellCase {
    const char* what;
    TRuleCells cells;
    std::string keyword;
    TKeyPosition position;
    TRuleLength length;
    TExtensionMask extensions;
    bool asWritten;  // the cells are exactly what the typed values give
};

// Each case checks the parse of one row and that the row is written back unchanged.
TEST(RuleCells, EveryCellFormMeansWhatTheMatcherReadsAndComesBack) {
    using enum TKeyPosition;
    using enum TLengthChoice;
    const TExtensionMask all = kAllExtensions;
    // Worked reads: "*a*b" starts but does not end with a star, so AtEnd, with inner stars dropped
    // to keyword "ab"; "x6" and ">5" skip the first length byte and read as Exactly "6" and "5";
    // extension cell i sets bit i, so "NNYNNNNNNY" gives bits 2 and 9, 0b1000000100; "mNNNNNNNNN"
    // gives 1 since any text but "No" is on; missing extension cells count off, so "YY" gives
    // 0b11.
    const std::vector<TCellCase> cases = {
        // What the editor writes.
        {"no keyword", {"**", Sub("", "No", "No", "*")}, "", Anywhere, {}, all, true},
        {"anywhere", {"*shop*", Sub("", "No", "No", "*")}, "shop", Anywhere, {}, all, true},
        {"at start", {"shop*", Sub("", "No", "No", "*")}, "shop", AtStart, {}, all, true},
        {"at end", {"*shop", Sub("", "No", "No", "*")}, "shop", AtEnd, {}, all, true},
        {"a blank kept before the star",
         {"ab *", Sub("", "No", "No", "*")},
         "ab ",
         AtStart,
         {},
         all,
         true},
        {"exactly", {"**", Sub("", "No", "No", "=7")}, "", Anywhere, {Exactly, "7"}, all, true},
        {"at most",
         {"**", Sub("", "No", "No", "<=12")},
         "",
         Anywhere,
         {NoMoreThan, "12"},
         all,
         true},
        {"digits as typed",
         {"**", Sub("", "No", "No", "=007")},
         "",
         Anywhere,
         {Exactly, "007"},
         all,
         true},
        {"pasted text is no number",
         {"**", Sub("", "No", "No", "=1x")},
         "",
         Anywhere,
         {Exactly, "1x"},
         all,
         true},
        {"no number after =",
         {"**", Sub("", "No", "No", "=")},
         "",
         Anywhere,
         {Exactly, ""},
         all,
         true},
        {"no number after <=",
         {"**", Sub("", "No", "No", "<=")},
         "",
         Anywhere,
         {NoMoreThan, ""},
         all,
         true},
        {"some extensions",
         {"**", Sub("", "No", "No", "*", "NNYNNNNNNY")},
         "",
         Anywhere,
         {},
         0b1000000100,
         true},
        {"no extension", {"**", Sub("", "No", "No", "*", "NNNNNNNNNN")}, "", Anywhere, {}, 0, true},
        {"no stars: a keyword without a test",
         {"shop", Sub("", "No", "No", "*")},
         "shop",
         Unmarked,
         {},
         all,
         true},
        {"an empty caption", {"", Sub("", "No", "No", "*")}, "", Unmarked, {}, all, true},

        // Edited by hand or written elsewhere.
        {"a lone star", {"*", Sub("", "No", "No", "*")}, "", Anywhere, {}, all, false},
        {"three stars", {"***", Sub("", "No", "No", "*")}, "", Anywhere, {}, all, false},
        {"an inner star drops out",
         {"a*b", Sub("", "No", "No", "*")},
         "ab",
         Unmarked,
         {},
         all,
         false},
        {"first and last byte decide",
         {"*a*b", Sub("", "No", "No", "*")},
         "ab",
         AtEnd,
         {},
         all,
         false},
        {"stars inside and around",
         {"*a*b*", Sub("", "No", "No", "*")},
         "ab",
         Anywhere,
         {},
         all,
         false},
        {"the first length byte is skipped whatever it is",
         {"**", Sub("", "No", "No", "x6")},
         "",
         Anywhere,
         {Exactly, "6"},
         all,
         false},
        {"greater than reads as exactly",
         {"**", Sub("", "No", "No", ">5")},
         "",
         Anywhere,
         {Exactly, "5"},
         all,
         false},
        {"a star and more",
         {"**", Sub("", "No", "No", "*x")},
         "",
         Anywhere,
         {Exactly, "x"},
         all,
         false},
        {"an empty length cell",
         {"**", Sub("", "No", "No", "")},
         "",
         Anywhere,
         {Exactly, ""},
         all,
         false},
        {"a blank after <=",
         {"**", Sub("", "No", "No", "<= 5")},
         "",
         Anywhere,
         {NoMoreThan, " 5"},
         all,
         true},
        {"a cell other than No is on",
         {"**", Sub("", "No", "No", "*", "mNNNNNNNNN")},
         "",
         Anywhere,
         {},
         1,
         false},
        {"a row short of its extensions",
         {"**", Sub("", "No", "No", "*", "YY")},
         "",
         Anywhere,
         {},
         0b11,
         false},
        {"a row short of its length", {"*a*", {"", "No"}}, "a", Anywhere, {}, 0, false},
        {"a caption alone", {"b*", {}}, "b", AtStart, {}, 0, false},
    };
    for (const TCellCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The check box state is passed in, not read from a cell, so each row is tried both ways
        // with the same expectations.
        for (const bool checked : {true, false}) {
            const TRule rule = RuleFromCells(c.cells, checked);
            EXPECT_EQ(rule.keyword, c.keyword);
            EXPECT_EQ(rule.position, c.position);
            EXPECT_EQ(rule.length, c.length);
            EXPECT_EQ(rule.extensions, c.extensions);
            EXPECT_EQ(rule.checked, checked);
            // A rule keeps its raw row in storedCells exactly when that row differs from what its
            // typed values would write.
            EXPECT_EQ(rule.storedCells.has_value(), !c.asWritten);
            // The row comes back byte for byte either way, from storedCells or from the values.
            EXPECT_EQ(CellsOf(rule), c.cells);
        }
    }
}

TEST(RuleCells, FlagsAndExclusion) {
    struct TFlagCase {
        std::string cell;
        bool on;
        bool asWritten;
    };
    // Only the exact text "Yes" turns a flag on; a lowercase, padded or empty cell reads as off
    // and is kept as stored cells so it comes back as written.
    for (const TFlagCase& c : {TFlagCase{"Yes", true, true}, TFlagCase{"No", false, true},
                               TFlagCase{"yes", false, false}, TFlagCase{"Yes ", false, false},
                               TFlagCase{"", false, false}}) {
        SCOPED_TRACE(c.cell);
        // Dashes column under test; the digits column stays "No" and must read off.
        const TRuleCells dashes{"**", Sub("", c.cell, "No", "*")};
        const TRule a = RuleFromCells(dashes, true);
        EXPECT_EQ(a.noDashes, c.on);
        EXPECT_FALSE(a.noDigits);
        EXPECT_EQ(CellsOf(a), dashes);
        EXPECT_EQ(a.storedCells.has_value(), !c.asWritten);
        // The same cells in the digits column must behave alike, leaving the dash flag off.
        const TRuleCells digits{"**", Sub("", "No", c.cell, "*")};
        const TRule b = RuleFromCells(digits, true);
        EXPECT_EQ(b.noDigits, c.on);
        EXPECT_FALSE(b.noDashes);
        EXPECT_EQ(CellsOf(b), digits);
    }
    // The exclusion is taken as it stands, stars and blanks included.
    const TRuleCells exclude{"**", Sub(" B*d ", "No", "No", "*")};
    // Stars and blanks in the exclusion are neither trimmed nor lowercased here, and the row needs
    // no stored copy.
    const TRule rule = RuleFromCells(exclude, true);
    EXPECT_EQ(rule.excludeKeyword, " B*d ");
    EXPECT_FALSE(rule.storedCells);
    EXPECT_EQ(CellsOf(rule), exclude);
}

TEST(RuleCells, RowsShortOfCellsOrWithMoreComeBackAndOnlyShortOnesAreIncomplete) {
    // Two cells past the full row: CellsOf must keep them and the row still counts complete.
    TRuleCells surplus{"*a*", Sub("", "No", "No", "*")};
    surplus.subItems.push_back("extra");
    surplus.subItems.push_back("");
    const TRule more = RuleFromCells(surplus, true);
    EXPECT_EQ(CellsOf(more), surplus);
    EXPECT_TRUE(HasAllCells(more));
    // Dropping the surplus leaves a row the values write exactly, so nothing stays stored.
    const TRule trimmed = WithoutSurplusCells(more);
    EXPECT_EQ(CellsOf(trimmed), (TRuleCells{"*a*", Sub("", "No", "No", "*")}));
    EXPECT_FALSE(trimmed.storedCells) << "what is left is what the values give";

    // A hand-edited row keeps its odd cells when only the surplus goes.
    TRuleCells odd{"a*b", Sub("", "yes", "No", "x6", "mYYYYYYYYY")};
    // The odd cells survive because only the trailing surplus is cut from the stored row.
    odd.subItems.push_back("extra");
    EXPECT_EQ(CellsOf(WithoutSurplusCells(RuleFromCells(odd, true))),
              (TRuleCells{"a*b", Sub("", "yes", "No", "x6", "mYYYYYYYYY")}));

    // Every length below kRuleSubItemCount counts incomplete, and dropping surplus leaves such a
    // short row as it is.
    for (std::size_t n = 0; n < static_cast<std::size_t>(kRuleSubItemCount); ++n) {
        TRuleCells cells{"**", Sub("", "No", "No", "*")};
        cells.subItems.resize(n);
        const TRule rule = RuleFromCells(cells, true);
        EXPECT_FALSE(HasAllCells(rule)) << n;
        EXPECT_EQ(CellsOf(rule), cells) << n;
        EXPECT_EQ(CellsOf(WithoutSurplusCells(rule)), cells) << n;
    }
    // The full row from Sub counts complete.
    EXPECT_TRUE(HasAllCells(RuleFromCells({"**", Sub("", "No", "No", "*")}, true)));
}

TEST(RuleCells, ChangedValuesAreWrittenFromTheValues) {
    const TRuleCells edited{"a*b", Sub("", "yes", "No", "x6", "mNNNNNNNNN")};
    TRule rule = RuleFromCells(edited, true);
    // Changing only the check box keeps the stored row, so the odd cells still come back.
    rule.checked = false;  // the check box is no cell
    EXPECT_EQ(CellsOf(rule), edited);

    // A changed value makes the row be rewritten from the values: "a*b" becomes caption "ab",
    // "yes" becomes "No", "x6" becomes "=6", and mask 0b10 turns on only the second extension
    // cell.
    rule.extensions = 0b10;
    EXPECT_EQ(CellsOf(rule), (TRuleCells{"ab", Sub("", "No", "No", "=6", "NYNNNNNNNN")}));

    // A short row whose values change becomes a whole one.
    TRule shortRow = RuleFromCells({"*a*", {"x"}}, true);
    // The row holds only the caption and the exclusion "x", so its flags, length and extensions
    // fall back to off, the default length and an empty mask.
    ASSERT_FALSE(HasAllCells(shortRow));
    // Changing a value rewrites all fourteen cells: the exclusion "x" kept, digits "Yes", length
    // "*", every extension "No".
    shortRow.noDigits = true;
    EXPECT_TRUE(HasAllCells(shortRow));
    EXPECT_EQ(CellsOf(shortRow), (TRuleCells{"*a*", Sub("x", "No", "Yes", "*", "NNNNNNNNNN")}));
}

}  // namespace
}  // namespace norvale
