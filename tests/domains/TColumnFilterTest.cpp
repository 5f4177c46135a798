/*
 * Tests the column filters: '*' patterns, parsing a condition according to its column's kind, the
 * English description, the hints, applying a filter to a TDomainTable, and the distinct-values
 * lists. TColumnCondition::Parse turns a text into a condition, into none when the text is blank,
 * or throws EFilterError. TColumnFilter keeps one condition per column through Set. ApplyTo gives
 * the table its own copy of the filter. DistinctValues counts one column's values over the records
 * that the other columns' conditions let through.
 */
#include "domains/TColumnFilter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace norvale {
namespace {

// A pattern must match the whole value, case ignored, and '*' matches any run of bytes, including
// none. "ab*ab" fails on "ab" because its two fixed parts need four bytes; "*aa*" fails on
// "banana" because no two a's are adjacent.
TEST(MatchesPattern, StarsAnchorsAndCase) {
    struct TCase {
        const char* pattern;
        const char* value;
        bool matches;
    };
    const TCase cases[] = {
        {"shop", "shop", true},      {"shop", "SHOP", true},      {"shop", "shops", false},
        {"shop*", "shopping", true}, {"shop*", "eshop", false},   {"*shop", "eshop", true},
        {"*shop", "shops", false},   {"*shop*", "myshops", true}, {"*shop*", "shpo", false},
        {"s*p", "sp", true},         {"s*p", "shop", true},       {"s*p", "shops", false},
        {"a*b*c", "aXbYc", true},    {"a*b*c", "acb", false},     {"*", "", true},
        {"**", "x", true},           {"ab*ab", "ab", false},      {"ab*ab", "abab", true},
        {"*a*a*", "banana", true},   {"*aa*", "banana", false},   {"", "", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MatchesPattern(c.pattern, c.value), c.matches) << c.pattern << " / " << c.value;
}

TEST(TColumnCondition, SizeComparisons) {
    struct TCase {
        const char* text;
        std::int32_t value;
        bool matches;
    };
    // A bare number means equality. A range includes both ends even when reversed, as "8..3" does,
    // and outer spaces are ignored. "1*" is matched against the size's digits, so 12 passes and 21
    // does not.
    const TCase cases[] = {
        {"<5", 4, true},   {"<5", 5, false},   {"<=5", 5, true},  {"<=5", 6, false},
        {">5", 6, true},   {">5", 5, false},   {">=5", 5, true},  {">=5", 4, false},
        {"=5", 5, true},   {"5", 5, true},     {"5", 15, false},  {"3..8", 3, true},
        {"3..8", 8, true}, {"3..8", 9, false}, {"8..3", 5, true}, {" >= 10 ", 10, true},
        {"1*", 12, true},  {"1*", 21, false},  {"-1", -1, true},
    };
    for (const TCase& c : cases) {
        const auto condition = TColumnCondition::Parse(kSizeColumn, c.text);
        ASSERT_TRUE(condition) << c.text;
        EXPECT_EQ(condition->MatchesNumber(c.value), c.matches) << c.text << " / " << c.value;
    }
}

TEST(TColumnCondition, BadSizeTextsAreRefusedAndBlankIsNoCondition) {
    // "=<5" is refused even though "<=5" is accepted, so the two signs are not interchangeable.
    for (const char* text : {"<", "abc", "5..", "..5", "<=x", "5 6", "=<5"})
        EXPECT_THROW(TColumnCondition::Parse(kSizeColumn, text), EFilterError) << text;
    // Blank text, whitespace included, gives no condition rather than an error.
    EXPECT_FALSE(TColumnCondition::Parse(kSizeColumn, "   "));
    EXPECT_FALSE(TColumnCondition::Parse(kDomainColumn, ""));
    // On a text column every text is a pattern, comparison signs included.
    const auto lt = TColumnCondition::Parse(kDomainColumn, "<5");
    ASSERT_TRUE(lt);
    EXPECT_TRUE(lt->MatchesText("<5"));
}

TEST(TColumnFilter, DescribesEveryConditionInColumnOrder) {
    TColumnFilter filter;
    const TColumnList captions = {{kDomainColumn, "Domain name"},
                                  {kExtensionColumn, "Extension"},
                                  {kDateColumn, "Exp.Date"},
                                  {kSizeColumn, "Size"}};
    // An empty filter describes as empty text. The conditions are joined with "and" in the order
    // of the caption list, not the order of the Set calls: the size was set first but comes last.
    EXPECT_EQ(filter.Describe(captions), "");
    filter.Set(kSizeColumn, "3..8");
    filter.Set(kDomainColumn, "*shop*");
    filter.Set(kExtensionColumn, "com");
    EXPECT_EQ(filter.Describe(captions),
              "Domain name contains \"shop\" and Extension equals \"com\" and Size is from 3 to 8");
    struct TCase {
        const TColumn& column;
        const char* text;
        const char* words;
    };
    // A star on both ends reads as "contains", a trailing star as "starts with", a leading star as
    // "ends with", and any other pattern as "is like".
    const TCase cases[] = {{kDomainColumn, "shop*", "Domain name starts with \"shop\""},
                           {kDomainColumn, "*shop", "Domain name ends with \"shop\""},
                           {kDomainColumn, "s*p", "Domain name is like \"s*p\""},
                           {kSizeColumn, "<=4", "Size is at most 4"},
                           {kSizeColumn, ">4", "Size is more than 4"}};
    for (const TCase& c : cases) {
        TColumnFilter one;
        one.Set(c.column, c.text);
        EXPECT_EQ(one.Describe(captions), c.words);
    }
}

TEST(TColumnFilter, BadTextKeepsTheEarlierCondition) {
    TColumnFilter filter;
    filter.Set(kSizeColumn, ">3");
    // A Set that throws leaves the earlier ">3" in place, which 4 still meets.
    EXPECT_THROW(filter.Set(kSizeColumn, ">x"), EFilterError);
    ASSERT_TRUE(filter.ConditionOn(kSizeColumn));
    EXPECT_TRUE(filter.ConditionOn(kSizeColumn)->MatchesNumber(4));
    // Setting blank text removes the column's condition, which leaves the filter empty.
    filter.Set(kSizeColumn, "");
    EXPECT_TRUE(filter.Empty());
}

// Each example of a column's hint is a condition the column takes and one that a
// value of its kind can meet; a date's or a size's hint is no name pattern.
TEST(TColumnFilter, EveryColumnsHintShowsConditionsOfItsKind) {
    struct TCase {
        const TColumn& column;
        TDomainRecord fits;  // a record meeting the hint's first example
    };
    const TCase cases[] = {
        {kDomainColumn, {"shop", "com", "", 1}},      {kExtensionColumn, {"x", "com", "", 1}},
        {kDateColumn, {"x", "com", "12/31/2026", 1}}, {kSizeColumn, {"x", "com", "", 4}},
        {kScoreColumn, {"x", "com", "", 1}},
    };
    for (const TCase& c : cases) {
        const std::string hint(FilterHint(c.column));
        EXPECT_EQ(hint.find("shop") != std::string::npos, c.column == kDomainColumn)
            << c.column.Name << ": " << hint;
        std::size_t start = 0;
        bool first = true;
        while (start < hint.size()) {
            // The hint's examples are separated by two spaces. When none remain, find returns npos
            // and std::min clamps the end to the hint's length, so the last example is taken too.
            const std::size_t end = std::min(hint.find("  ", start), hint.size());
            const std::string example = hint.substr(start, end - start);
            TColumnFilter filter;
            EXPECT_NO_THROW(filter.Set(c.column, example)) << c.column.Name << ": " << example;
            // Only a Pattern column's first example is checked against the fitting record, using
            // the column's text as AppendText renders it.
            if (first && c.column.FilterKind == TFilterKind::Pattern) {
                std::string value;
                c.column.AppendText(c.fits.View(), value);
                EXPECT_TRUE(MatchesPattern(example, value)) << c.column.Name << ": " << example;
            }
            first = false;
            start = end + 2;
        }
    }
}

class TFilterTable : public ::testing::Test {
protected:
    void SetUp() override {
        table.Open();
        // The extensions "NET" and "net" differ only in case, which the distinct-values tests
        // depend on.
        table.AppendRecord("shopnow", "com", "1/2/2024", 7);
        table.AppendRecord("myshop", "NET", "1/3/2024", 6);
        table.AppendRecord("cars", "com", "1/2/2024", 4);
        table.AppendRecord("ShopLand", "net", "1/5/2024", 8);
        table.AppendRecord("x", "org", "1/9/2024", 1);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (std::size_t row = 0; row < table.RecordCount(); ++row)
            out.emplace_back(table.TextOf(table.RecordAtRow(row), TDomainField::Domain));
        return out;
    }
    TDomainTable table;
};

TEST_F(TFilterTable, AppliedToTheTableItselfAndCleared) {
    TColumnFilter filter;
    filter.Set(kDomainColumn, "*shop*");
    filter.Set(kExtensionColumn, "net");
    filter.ApplyTo(table);
    // "*shop*" keeps shopnow, myshop and ShopLand; "net", with case ignored, then keeps myshop and
    // ShopLand.
    EXPECT_EQ(Names(), (std::vector<std::string>{"myshop", "ShopLand"}));
    // The table holds its own copy: changing the filter object changes nothing until applied.
    filter.Set(kExtensionColumn, "com");
    EXPECT_EQ(table.RecordCount(), 2u);
    filter.ApplyTo(table);
    EXPECT_EQ(Names(), (std::vector<std::string>{"shopnow"}));
    filter.Clear();
    filter.ApplyTo(table);
    // Applying an empty filter leaves the table unfiltered again, with all five rows.
    EXPECT_FALSE(table.Filtered());
    EXPECT_EQ(table.RecordCount(), 5u);
}

TEST_F(TFilterTable, DistinctValuesIgnoreTheirOwnColumnAndCase) {
    TColumnFilter filter;
    filter.Set(kExtensionColumn, "com");  // its own column's condition does not narrow its list
    filter.Set(kSizeColumn, ">=4");
    filter.ApplyTo(table);
    // The extension list ignores "com" but still applies ">=4", which drops only "x". That leaves
    // com twice and NET/net twice, counted under one spelling.
    const auto doms = DistinctValues(table, kExtensionColumn, filter, 10);
    ASSERT_TRUE(doms);
    EXPECT_EQ(*doms, (TDistinctValues{{"com", 2}, {"NET", 2}}));
    // The size list ignores ">=4" but applies "com", which leaves shopnow at 7 and cars at 4.
    const auto sizes = DistinctValues(table, kSizeColumn, filter, 10);
    ASSERT_TRUE(sizes);
    EXPECT_EQ(*sizes, (TDistinctValues{{"4", 1}, {"7", 1}}));
    // There are five distinct names: a limit of 4 gives no list, and a limit of 5 gives one.
    EXPECT_FALSE(DistinctValues(table, kDomainColumn, TColumnFilter{}, 4));
    ASSERT_TRUE(DistinctValues(table, kDomainColumn, TColumnFilter{}, 5));
}

TEST_F(TFilterTable, DistinctValuesSkipDeletedRecords) {
    table.MoveTo(4);  // "x", the only "org"
    table.Delete();
    const auto doms = DistinctValues(table, kExtensionColumn, TColumnFilter{}, 10);
    ASSERT_TRUE(doms);
    // With "x" deleted, only com and NET/net are left.
    EXPECT_EQ(doms->size(), 2u);
}

}  // namespace
}  // namespace norvale
