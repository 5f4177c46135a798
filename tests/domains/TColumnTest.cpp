/*
 * Checks the column table and the columns a test computes from a record: lookup by name, whether a
 * column's value kind, sort key and filter kind agree, the text and number each column yields, and
 * how sorting and filtering on a column behave. TableOf builds a table from records in order of
 * addition, and WalkDomains lists the domains in the order the table currently shows them. Sort
 * cases check that ties keep their order of addition. Filter cases check the pick list of distinct
 * values under a filter.
 */
#include "domains/TColumn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "domains/DomainFixtures.h"
#include "domains/TColumnFilter.h"
#include "domains/TDomainTable.h"

namespace norvale {
namespace {

using test::TableOf;
using test::WalkDomains;
using ::testing::ElementsAre;

// Two columns computed from the record, as a test adds them: the name's length, and a
// derived text (the extension, a slash and the name).
std::int64_t NameLength(const TDomainRecordView& r) {
    // Counts the bytes of the domain, so "tenletters" gives 10 and "bo" gives 2.
    return static_cast<std::int64_t>(r.Domain.size());
}
// Appends to out and never clears it; the check after AppendText in the values test relies on a
// leading "[" surviving.
void ExtensionSlashName(const TDomainRecordView& r, std::string& out) {
    out += r.Dom;
    out += '/';
    out += r.Domain;
}
// A number value with a Number sort key and a Comparison filter; the consistency checks below
// refuse a number column that lacks either.
constexpr TColumn kLength{"length", "Length", ComputedNumber(NameLength), TSortKey::Number,
                          TFilterKind::Comparison};
// Leaves sort key and filter kind at their defaults, which Consistent accepts for a computed text.
constexpr TColumn kPath{"path", "Path", ComputedText(ExtensionSlashName)};

// The order here is the order of addition that ties fall back on; "Cars"/"cars" and "com"/"COM"
// differ only in case, so folded sorts and filters treat them alike.
std::vector<TDomainRecord> Records() {
    return {{"shopnow", "com", "", 1}, {"Cars", "net", "", 2},       {"myshop", "org", "", 3},
            {"bo", "COM", "", 4},      {"tenletters", "com", "", 5}, {"cars", "NET", "", 6},
            {"zz", "com", "", 7}};
}

TEST(TColumnTest, TheTableFindsItsColumnsAndEachSuitsItsValues) {
    // Each listed column must agree with itself and be found under its own name.
    for (const TColumn& column : kColumns) {
        EXPECT_TRUE(column.Consistent()) << column.Name;
        ASSERT_EQ(FindColumn(column.Name), &column);
    }
    // Lookup ignores case: "SIZE" finds the column named "size".
    ASSERT_TRUE(FindColumn("SIZE"));
    EXPECT_EQ(FindColumn("SIZE")->Name, "size");
    // kLength is not in the column table, so it cannot be found by name.
    EXPECT_EQ(FindColumn("length"), nullptr);
    // Every field, counted from 0 to kDomainFieldCount, has a column that reports that field as
    // its own.
    for (int f = 0; f < kDomainFieldCount; ++f) {
        const auto field = static_cast<TDomainField>(f);
        EXPECT_TRUE(ColumnOfField(field).IsField(field));
    }
    EXPECT_TRUE(kLength.Consistent());
    EXPECT_TRUE(kPath.Consistent());
    // A number column that sorts as text, or a computed column without its function,
    // would sort or filter unlike its values.
    EXPECT_FALSE((TColumn{"x", "X", ComputedNumber(NameLength)}.Consistent()));
    EXPECT_FALSE((
        TColumn{"x", "X", FieldSource(TDomainField::Dom), TSortKey::Number, TFilterKind::Comparison}
            .Consistent()));
    EXPECT_FALSE((TColumn{"x", "X", ComputedText(nullptr)}.Consistent()));
}

TEST(TColumnTest, ValuesOfFieldsAndComputedColumns) {
    // A negative size and a dotted extension check that text values are produced as given, sign
    // and dots included.
    TDomainTable table = TableOf({{"shop", "co.uk", "12/24/2026", -3}});
    struct TCase {
        const TColumn& column;
        const char* text;
    };
    // The name column joins domain and extension with a dot; kPath puts the extension first with a
    // slash.
    const TCase cases[] = {{kDomainColumn, "shop"},     {kExtensionColumn, "co.uk"},
                           {kDateColumn, "12/24/2026"}, {kSizeColumn, "-3"},
                           {kNameColumn, "shop.co.uk"}, {kLength, "4"},
                           {kPath, "co.uk/shop"}};
    // The scratch buffer starts with leftover text; each expected value shows that no part of it
    // reaches TextOf's result.
    std::string scratch = "left over";
    for (const TCase& c : cases) {
        EXPECT_EQ(c.column.TextOf(table, 0, scratch), c.text) << c.column.Name;
        // AppendText must add after what the string already holds.
        std::string appended = "[";
        c.column.AppendText(table.RecordOf(0).View(), appended);
        EXPECT_EQ(appended, std::string("[") + c.text) << c.column.Name;
    }
    EXPECT_EQ(kSizeColumn.NumberOf(table, 0), -3);
    EXPECT_EQ(kLength.NumberOf(table, 0), 4);
}

TEST(TColumnTest, AComputedColumnSortsStablyAsNumbersOrFoldedTexts) {
    TDomainTable table = TableOf(Records());
    // Sorting on a computed column sets SortColumn but leaves no SortField, since no stored field
    // backs it.
    table.SortOn(kLength);
    EXPECT_EQ(table.SortColumn()->Name, "length");
    EXPECT_FALSE(table.SortField());
    // 2 before 10; equal lengths in the order of addition.
    EXPECT_THAT(WalkDomains(table),
                ElementsAre("bo", "zz", "Cars", "cars", "myshop", "shopnow", "tenletters"));
    // Folded path order: COM/bo, com/shopnow, com/tenletters, com/zz, net/Cars, NET/cars,
    // org/myshop.
    table.SortOn(kPath);
    // "COM/bo" and "com/..." fold alike; "net/Cars" and "NET/cars" tie and keep their order.
    EXPECT_THAT(WalkDomains(table),
                ElementsAre("bo", "shopnow", "tenletters", "zz", "Cars", "cars", "myshop"));

    // Records added while sorted and filtered land in their place; bookmarks find them.
    TColumnFilter filter;
    // "<=4" keeps lengths 2 and 4 (bo, zz, Cars, cars), still shown in path order.
    filter.Set(kLength, "<=4");
    filter.ApplyTo(table);
    EXPECT_THAT(WalkDomains(table), ElementsAre("bo", "zz", "Cars", "cars"));
    // "biz/ab" sorts before "com/bo" and has length 2, so it shows first; "toolongname" has length
    // 11 and stays hidden.
    table.AppendRecord("ab", "biz", "", 8);
    table.AppendRecord("toolongname", "aaa", "", 9);
    EXPECT_THAT(WalkDomains(table), ElementsAre("ab", "bo", "zz", "Cars", "cars"));
    // Row 3 of the shown order (ab, bo, zz, Cars) is "Cars"; the bookmark must lead back to it
    // after moving to the first row.
    table.MoveTo(3);
    const auto cars = table.GetBookmark();
    table.First();
    table.GotoBookmark(cars);
    EXPECT_EQ(table.Text(TDomainField::Domain), "Cars");
    // Deletes only the current record; "cars" with a lower-case c remains.
    table.Delete();
    EXPECT_THAT(WalkDomains(table), ElementsAre("ab", "bo", "zz", "cars"));

    // A new content keeps the computed sort.
    table.ClearFilter();
    // "com/a" sorts before "org/b", which shows the path sort still applies to the new content.
    table.ReplaceContent(TableOf({{"b", "org", "", 0}, {"a", "com", "", 0}}));
    EXPECT_EQ(table.SortColumn()->Name, "path");
    EXPECT_THAT(WalkDomains(table), ElementsAre("a", "b"));
    table.ClearSort();
    EXPECT_EQ(table.SortColumn(), nullptr);
}

TEST(TColumnTest, DateKeyReadsMonthDayYearOnly) {
    struct TCase {
        const char* text;
        std::optional<std::uint32_t> key;
    };
    const TCase cases[] = {
        {"05/31/2008", 20080531},     {"1/2/2024", 20240102},        {"12/01/2024", 20241201},
        {"", std::nullopt},           {"5/31/08", std::nullopt},     {"13/01/2024", std::nullopt},
        {"00/10/2024", std::nullopt}, {"05/32/2024", std::nullopt},  {"05/00/2024", std::nullopt},
        {"05-31-2008", std::nullopt}, {" 05/31/2008", std::nullopt}, {"05/31/2008 ", std::nullopt},
        {"123/1/2024", std::nullopt}, {"05/31/20080", std::nullopt}, {"05/31/", std::nullopt},
        {"2008/05/31", std::nullopt}, {"n/a", std::nullopt},
    };
    // A key is year*10000 + month*100 + day, e.g. "1/2/2024" gives 20240102; month and day take
    // one or two digits, the year exactly four, with slashes only and no surrounding spaces.
    for (const TCase& c : cases) EXPECT_EQ(DateKey(c.text), c.key) << '"' << c.text << '"';
}

// Dates by the day across years, equal days in their order of addition, every other
// text after the dates in text order; descending turns that round, equal days excepted.
TEST(TColumnTest, TheDateColumnSortsByTheDayAndOtherTextsAfterIt) {
    const std::vector<TDomainRecord> records = {
        {"a", "com", "12/31/2023", 1}, {"b", "com", "01/01/2024", 1}, {"c", "com", "1/2/2024", 1},
        {"d", "com", "n/a", 1},        {"e", "com", "1/1/2024", 1},   {"f", "com", "13/01/2024", 1},
        {"g", "com", "", 1},           {"h", "com", "01/01/2024", 1}, {"i", "com", "02/11/2023", 1},
        {"k", "com", "07/04/1999", 1},  // far enough back to differ in every 16 bits of the day
    };
    struct TCase {
        TSortOrder order;
        std::vector<std::string> names;
    };
    // Ascending: 1999, 02/11/2023, 12/31/2023, then b, e and h (all 01/01/2024) in order of
    // addition, 01/02/2024, then the non-dates "", "13/01/2024" and "n/a" in text order.
    const TCase cases[] = {
        {TSortOrder::Ascending, {"k", "i", "a", "b", "e", "h", "c", "g", "f", "d"}},
        {TSortOrder::Descending, {"d", "f", "g", "c", "b", "e", "h", "a", "i", "k"}},
    };
    for (const TCase& c : cases) {
        TDomainTable table = TableOf(records);
        table.SortOn(kDateColumn, c.order);
        EXPECT_EQ(WalkDomains(table), c.names);
        // A record added while sorted lands in its place.
        table.AppendRecord("j", "com", "06/15/2023", 1);
        auto names = c.names;
        // "j" (06/15/2023) falls between i and a: index 2 ascending, and in descending after the
        // eight records from "d" through "a", so index 8.
        names.insert(names.begin() + (c.order == TSortOrder::Ascending ? 2 : 8), "j");
        EXPECT_EQ(WalkDomains(table), names);
    }
}

TEST(TColumnTest, AHeaderClickTogglesTheDirectionOfTheSortedColumnOnly) {
    TDomainTable table = TableOf(Records());
    struct TStep {
        const TColumn* column;
        TSortOrder order;
        const char* first;
    };
    // A click on the sorted column flips its direction; a click on another column sorts it
    // ascending, whatever the previous direction was.
    const TStep steps[] = {
        {&kDomainColumn, TSortOrder::Ascending, "bo"},
        {&kDomainColumn, TSortOrder::Descending, "zz"},
        {&kDomainColumn, TSortOrder::Ascending, "bo"},
        {&kLength, TSortOrder::Ascending, "bo"},  // another column starts ascending
        {&kLength, TSortOrder::Descending, "tenletters"},
        {&kDomainColumn, TSortOrder::Ascending, "bo"},
    };
    for (const TStep& step : steps) {
        table.ToggleSortOn(*step.column);
        EXPECT_EQ(table.SortColumn()->Name, step.column->Name);
        EXPECT_EQ(table.SortOrder(), step.order);
        EXPECT_EQ(WalkDomains(table).front(), step.first) << step.column->Name;
    }
    // Clearing the sort resets the direction, so the next click starts ascending.
    table.ClearSort();
    EXPECT_EQ(table.SortOrder(), TSortOrder::Ascending);
}

TEST(TColumnTest, AComputedColumnFiltersLikeItsKindAndOffersItsValues) {
    TDomainTable table = TableOf(Records());
    struct TCase {
        const TColumn& column;
        const char* text;
        std::vector<std::string> names;
        const char* words;
    };
    const TCase cases[] = {
        {kLength, "4..6", {"Cars", "myshop", "cars"}, "Length is from 4 to 6"},
        {kLength, "1*", {"tenletters"}, "Length starts with \"1\""},
        {kPath, "COM/*", {"shopnow", "bo", "tenletters", "zz"}, "Path starts with \"COM/\""},
        {kPath, "*/*shop*", {"shopnow", "myshop"}, "Path is like \"*/*shop*\""},
    };
    for (const TCase& c : cases) {
        TColumnFilter filter;
        filter.Set(c.column, c.text);
        filter.ApplyTo(table);
        EXPECT_EQ(WalkDomains(table), c.names) << c.text;
        EXPECT_EQ(filter.Describe({}), c.words);
    }
    TColumnFilter bad;
    try {
        // A condition that is not a number comparison is refused at Set, and the message names the
        // column title in lower case.
        bad.Set(kLength, ">x");
        FAIL() << "no error";
    } catch (const EFilterError& e) {
        EXPECT_STREQ(e.what(), "\">x\" is not a length condition");
    }
    // The equals form gets a "=" prefix for a number column and stays bare for a text column.
    EXPECT_EQ(EqualsFilterText(kLength, "4"), "=4");
    EXPECT_EQ(EqualsFilterText(kPath, "com/zz"), "com/zz");

    // The pick list of a computed column leaves out its own condition only.
    TColumnFilter filter;
    filter.Set(kLength, "<5");
    filter.Set(kExtensionColumn, "com");
    // The length list ignores "<5" but keeps the extension filter, which also matches "COM". That
    // gives bo, zz (2), shopnow (7) and tenletters (10), listed in number order. For the paths
    // both conditions apply, leaving COM/bo and com/zz.
    const auto lengths = DistinctValues(table, kLength, filter, 10);
    ASSERT_TRUE(lengths);
    EXPECT_EQ(*lengths, (TDistinctValues{{"2", 2}, {"7", 1}, {"10", 1}}));
    const auto paths = DistinctValues(table, kPath, filter, 10);
    ASSERT_TRUE(paths);
    EXPECT_EQ(*paths, (TDistinctValues{{"COM/bo", 1}, {"com/zz", 1}}));
}

}  // namespace
}  // namespace norvale
