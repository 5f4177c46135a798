/*
 * Checks TReportLayout, which places a domain list report on pages measured in millimetres. Each
 * page holds a title and print date (first page only), column headings, horizontal rules,
 * fixed-height detail rows and a page number in the footer. Text widths come from an
 * IReportTextMeasure. The fixed measure here makes a width simply proportional to the text's
 * length, so every expected position can be worked out by hand. Rows per page follow from the band
 * heights. PageCountFor must give the same page count without building a layout. The layout reads
 * the table's sort and filter without moving its cursor, and extra insight columns must fit inside
 * the record columns' band.
 */
#include "output/TReportLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "util/ENorvaleError.h"

namespace norvale {
namespace {

// Widths proportional to the text's length, so expected positions are easy to state.
class TFixedMeasure : public IReportTextMeasure {
public:
    // 2.5 mm per character in the title font and 2.0 mm in every other font. For example, "List of
    // Domains" has 15 characters and so measures 37.5 mm.
    double TextWidth(TReportFont font, std::string_view text) const override {
        return static_cast<double>(text.size()) * (font == TReportFont::Title ? 2.5 : 2.0);
    }
    double LineHeight(TReportFont font) const override {
        return font == TReportFont::Title ? 5.0 : 4.0;
    }
    double MaxCharWidth(TReportFont font) const override {
        return font == TReportFont::Title ? 2.5 : 2.0;
    }
};

// Tolerance for positions computed exactly from these widths. Positions that sum many 5.3 mm steps
// use 1e-6 instead.
constexpr double kTol = 1e-9;
// 14 characters, so 28 mm in the body font.
const std::string kDate = "12/11/26 14:05";

std::string Name(int i) {
    return "name" + std::to_string(i);
}

// Extensions alternate between com and net, days run from 10 to 29, and sizes run from 4 to 10, so
// no size is ever "1" and the page number can be found by its text.
void Fill(TDomainTable& table, int count) {
    table.Open();
    for (int i = 0; i < count; ++i)
        table.AppendRecord(Name(i), i % 2 ? "net" : "com",
                           "12/" + std::to_string(10 + i % 20) + "/2026", 4 + i % 7);
}

// Returns the first box whose text matches exactly, or null when there is none.
const TReportText* Find(const TReportPage& page, const std::string& text) {
    for (const TReportText& box : page.texts)
        if (box.text == text)
            return &box;
    return nullptr;
}

// The texts of detail row k of the page, in column order.
std::vector<const TReportText*> RowTexts(const TReportPage& page, std::size_t k) {
    std::vector<const TReportText*> row;
    // Detail rows start at 37.5 on page 1 and at 19.5 on later pages, 5.3 apart. Matching both
    // that top and the 4.8 mm detail height keeps headings and the footer out.
    const double top = page.number == 1 ? 37.5 : 19.5;
    for (const TReportText& box : page.texts)
        if (std::abs(box.top - (top + 5.3 * static_cast<double>(k))) < 1e-6 &&
            std::abs(box.height - 4.8) < 1e-6)
            row.push_back(&box);
    return row;
}

class TReportLayoutTest : public ::testing::Test {
protected:
    TFixedMeasure measure;
    TDomainTable table;
};

// The detail area runs from below the spacing band to the footer (297 - 10 - 10.6 =
// 276.4): from 37.5 on the first page (under the title) and from 19.5 on later ones.
TEST_F(TReportLayoutTest, RowsPerPageFollowFromTheBandHeights) {
    Fill(table, 0);
    const TReportLayout a4(table, kDate, measure);
    EXPECT_EQ(a4.RowsOnFirstPage(), 45u);   // (276.4 - 37.5) / 5.3 = 45.07
    EXPECT_EQ(a4.RowsOnLaterPages(), 48u);  // (276.4 - 19.5) / 5.3 = 48.47

    // Landscape A4 turns the page: footer at 210 - 20.6 = 189.4.
    const TReportLayout landscape(table, kDate, measure, 297.0, 210.0);
    EXPECT_EQ(landscape.RowsOnFirstPage(), 28u);   // 151.9 / 5.3
    EXPECT_EQ(landscape.RowsOnLaterPages(), 32u);  // 169.9 / 5.3
    const TReportPage page = landscape.Page(0);
    ASSERT_NE(Find(page, "1"), nullptr);
    // The page number sits 4.2 mm below the top of the footer: 276.4 + 4.2 = 280.6 in portrait and
    // 189.4 + 4.2 = 193.6 here.
    EXPECT_NEAR(Find(page, "1")->top, 193.6, kTol);

    // A 60 mm high page cannot hold the bands at all, so construction throws.
    EXPECT_THROW(TReportLayout(table, kDate, measure, 210.0, 60.0), ENorvaleError);
}

TEST_F(TReportLayoutTest, PageCountAtTheBoundaries) {
    const struct {
        int records;
        std::size_t pages;
        std::size_t rowsOnLast;
    } cases[] = {{0, 1, 0},   {1, 1, 1},  {45, 1, 45}, {46, 2, 1},
                 {93, 2, 48}, {94, 3, 1}, {117, 3, 24}};
    // 45 rows fill page 1, and each later page holds 48. So 46 spills one row onto page 2, 93 = 45
    // + 48 fills two pages, and 117 leaves 24 rows on page 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        TDomainTable t;
        Fill(t, c.records);
        const TReportLayout layout(t, kDate, measure);
        EXPECT_EQ(layout.RowCount(), static_cast<std::size_t>(c.records));
        ASSERT_EQ(layout.PageCount(), c.pages);
        const TReportPage last = layout.Page(c.pages - 1);
        EXPECT_EQ(last.rowCount, c.rowsOnLast);
        EXPECT_EQ(last.firstRow + last.rowCount, static_cast<std::size_t>(c.records));
        // Printing asks before many pages, so the count must come without a layout.
        EXPECT_EQ(TReportLayout::PageCountFor(static_cast<std::size_t>(c.records), 297.0), c.pages);
    }
    // 45 on the first page, then 48 a page; landscape 28, then 32.
    EXPECT_EQ(TReportLayout::PageCountFor(1000000, 297.0), 1u + (1000000u - 45u + 47u) / 48u);
    // In landscape, 28 + 32 + 32 = 92 rows fit on three pages, so 117 leaves 25 rows for a fourth.
    EXPECT_EQ(TReportLayout::PageCountFor(117, 210.0), 4u);
    EXPECT_THROW(TReportLayout::PageCountFor(10, 60.0), ENorvaleError);
}

TEST_F(TReportLayoutTest, FirstPageBoxes) {
    Fill(table, 117);
    const TReportLayout layout(table, kDate, measure);
    const TReportPage page = layout.Page(0);

    const TReportText* title = Find(page, "List of Domains");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font, TReportFont::Title);
    EXPECT_NEAR(title->left, 11.1, kTol);
    EXPECT_NEAR(title->top, 19.5, kTol);
    // The title box is as wide as its text, not as wide as the page.
    EXPECT_NEAR(title->width, 15 * 2.5, kTol);  // sizes to its text

    const TReportText* date = Find(page, kDate);
    ASSERT_NE(date, nullptr);
    // The date is right-aligned to 196.3, so its text starts 28 mm to the left at 168.3, and its
    // top is 1.1 mm below the title's.
    EXPECT_NEAR(date->Right(), 196.3, kTol);
    EXPECT_NEAR(date->textLeft, 196.3 - 2.0 * static_cast<double>(kDate.size()), kTol);
    EXPECT_NEAR(date->top, 20.6, kTol);

    const struct {
        const char* text;
        double left;
    } headings[] = {
        {"Domain name", 11.1}, {"Extension", 122.2}, {"Exp.Date", 153.9}, {"Length", 185.7}};
    for (const auto& h : headings) {
        SCOPED_TRACE(h.text);
        const TReportText* box = Find(page, h.text);
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->textLeft, h.left, kTol);
        EXPECT_NEAR(box->top, 29.1, kTol);  // header band starts under the title at 28.0
    }

    // Page 1 has one rule at the top of the header band and one under the headings. Both run from
    // 10 to 200, which leaves 10 mm on each side of the 210 mm page.
    ASSERT_EQ(page.rules.size(), 2u);
    EXPECT_NEAR(page.rules[0].top, 28.0, kTol);
    EXPECT_NEAR(page.rules[1].top, 34.9, kTol);
    for (const TReportRule& rule : page.rules) {
        EXPECT_NEAR(rule.left, 10.0, kTol);
        EXPECT_NEAR(rule.right, 200.0, kTol);
    }

    // Row 0: name0, com, 12/10/2026, 4. Fixed boxes; the right-aligned ones end at
    // 168.7 and 196.8 whatever the text's width.
    const auto row = RowTexts(page, 0);
    ASSERT_EQ(row.size(), 4u);
    // Each box has a fixed left and width. Right-aligned text starts at the box's right edge minus
    // its width: the date box ends at 148.6 + 20.1 = 168.7, and the size box ends at 179.3 + 17.5
    // = 196.8.
    const struct {
        std::string text;
        double left, width, textLeft;
        TReportAlign align;
    } expected[] = {
        {"name0", 11.1, 104.8, 11.1, TReportAlign::Left},
        {"com", 122.2, 20.1, 122.2, TReportAlign::Left},
        {"12/10/2026", 148.6, 20.1, 168.7 - 20.0, TReportAlign::Right},
        {"4", 179.3, 17.5, 196.8 - 2.0, TReportAlign::Right},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(row[i]->text, expected[i].text);
        EXPECT_NEAR(row[i]->left, expected[i].left, kTol);
        EXPECT_NEAR(row[i]->width, expected[i].width, kTol);
        EXPECT_NEAR(row[i]->textLeft, expected[i].textLeft, kTol);
        EXPECT_NEAR(row[i]->top, 37.5, kTol);
        EXPECT_EQ(row[i]->align, expected[i].align);
        EXPECT_FALSE(row[i]->clipped);
    }

    // The 45th row is the page's last, 5.3 mm apart from the first.
    EXPECT_EQ(page.rowCount, 45u);
    const auto last = RowTexts(page, 44);
    ASSERT_EQ(last.size(), 4u);
    EXPECT_EQ(last[0]->text, Name(44));
    EXPECT_NEAR(last[0]->top, 37.5 + 44 * 5.3, 1e-6);
    // Row 45 belongs on page 2.
    EXPECT_EQ(Find(page, Name(45)), nullptr);

    const TReportText* number = Find(page, "1");
    ASSERT_NE(number, nullptr);
    EXPECT_NEAR(number->left, 184.6, kTol);
    EXPECT_NEAR(number->top, 280.6, kTol);
}

TEST_F(TReportLayoutTest, LaterPagesRepeatTheHeadingsButNotTheTitle) {
    Fill(table, 117);
    const TReportLayout layout(table, kDate, measure);
    for (std::size_t index : {std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(index);
        const TReportPage page = layout.Page(index);
        EXPECT_EQ(Find(page, "List of Domains"), nullptr);
        EXPECT_EQ(Find(page, kDate), nullptr);
        ASSERT_NE(Find(page, "Domain name"), nullptr);
        // Later pages lose the title band, so the headings move up to 11.1, the single rule sits
        // at 16.9 and rows start at 19.5.
        EXPECT_NEAR(Find(page, "Domain name")->top, 11.1, kTol);
        EXPECT_NEAR(Find(page, "Length")->textLeft, 185.7, kTol);
        ASSERT_EQ(page.rules.size(), 1u);
        EXPECT_NEAR(page.rules[0].top, 16.9, kTol);

        const auto first = RowTexts(page, 0);
        ASSERT_EQ(first.size(), 4u);
        // Page 2 starts at record 45 and page 3 at record 45 + 48 = 93.
        EXPECT_EQ(first[0]->text, Name(static_cast<int>(45 + (index - 1) * 48)));

        const TReportText* number = Find(page, std::to_string(index + 1));
        ASSERT_NE(number, nullptr);
        EXPECT_NEAR(number->left, 184.6, kTol);
        EXPECT_NEAR(number->top, 280.6, kTol);
    }
    // Page 2 is full: its 48th row ends at 19.5 + 48 * 5.3 = 273.9, above the footer.
    const TReportPage second = layout.Page(1);
    EXPECT_EQ(second.rowCount, 48u);
    const auto last = RowTexts(second, 47);
    ASSERT_EQ(last.size(), 4u);
    EXPECT_EQ(last[0]->text, Name(92));
    EXPECT_LE(last[0]->top + 5.3, 276.4);

    // The last page holds the rest and still carries its footer.
    const TReportPage third = layout.Page(2);
    EXPECT_EQ(third.rowCount, 24u);
    // The last page holds records 93 to 116 in rows 0 to 23. Asking for a page past the end
    // throws.
    EXPECT_EQ(RowTexts(third, 23).at(0)->text, Name(116));
    EXPECT_TRUE(RowTexts(third, 24).empty());
    EXPECT_THROW(layout.Page(3), ENorvaleError);
}

TEST_F(TReportLayoutTest, ValuesWiderThanTheirBoxAreClipped) {
    table.Open();
    // A 255-character name measures 510 mm against a 104.8 mm box. The 12-character date measures
    // 24 mm against a 20.1 mm box. The size "255" needs only 6 mm.
    table.AppendRecord(std::string(255, 'w'), "museum", "123456789012", 255);
    table.AppendRecord(std::string(52, 'x'), "com", "1/1/2026", 52);  // 104 mm: just fits
    const TReportLayout layout(table, kDate, measure);
    const TReportPage page = layout.Page(0);

    const auto longRow = RowTexts(page, 0);
    ASSERT_EQ(longRow.size(), 4u);
    EXPECT_TRUE(longRow[0]->clipped);
    EXPECT_NEAR(longRow[0]->width, 104.8, kTol);  // the row never grows
    EXPECT_NEAR(longRow[0]->height, 4.8, kTol);
    EXPECT_EQ(longRow[0]->text.size(), 255u);
    // A right-aligned value too wide for its box still ends at the box's right edge:
    // its start spills to the left and the clip keeps its tail.
    EXPECT_TRUE(longRow[2]->clipped);
    // The date's text starts 24 mm before its right edge at 168.7, which is past the left of its
    // box.
    EXPECT_NEAR(longRow[2]->textLeft, 168.7 - 24.0, kTol);
    EXPECT_FALSE(longRow[3]->clipped);

    const auto fitting = RowTexts(page, 1);
    ASSERT_EQ(fitting.size(), 4u);
    EXPECT_FALSE(fitting[0]->clipped);
    // The second row still lies one 5.3 step below the first, so a clipped row does not push the
    // next one down.
    EXPECT_NEAR(fitting[0]->top, 42.8, kTol);
}

TEST_F(TReportLayoutTest, EmptyListGivesOnePageWithTitleHeadingsAndFooter) {
    Fill(table, 0);
    const TReportLayout layout(table, kDate, measure);
    ASSERT_EQ(layout.PageCount(), 1u);
    const TReportPage page = layout.Page(0);
    EXPECT_EQ(page.rowCount, 0u);
    std::vector<std::string> texts;
    for (const TReportText& box : page.texts) texts.push_back(box.text);
    // Boxes come in page order: title, date, the four headings, then the page number.
    EXPECT_EQ(texts, (std::vector<std::string>{"List of Domains", kDate, "Domain name", "Extension",
                                               "Exp.Date", "Length", "1"}));
    EXPECT_EQ(page.rules.size(), 2u);
}

// The report reads what the table yields: its sort, its filter, and never its cursor.
TEST_F(TReportLayoutTest, FollowsTheTablesSortAndFilterWithoutMovingItsCursor) {
    table.Open();
    table.AppendRecord("delta", "com", "3", 5);
    table.AppendRecord("alpha", "net", "1", 5);
    table.AppendRecord("charlie", "org", "2", 7);
    table.AppendRecord("bravo", "com", "4", 5);
    table.SortOn(TDomainField::Domain);
    // The filter drops the "net" record, alpha. The cursor is then set to 1 so the check below can
    // show it stays there.
    table.SetFilter([](const TDomainTable& t, TDomainTable::TRecordId id) {
        return t.TextOf(id, TDomainField::Dom) != "net";
    });
    table.MoveTo(1);

    const TReportLayout layout(table, kDate, measure);
    // Building the layout reads every record yet leaves the cursor where it was.
    EXPECT_EQ(table.RecNo(), 1u);
    const TReportPage page = layout.Page(0);
    std::vector<std::string> names;
    for (std::size_t k = 0; k < page.rowCount; ++k) names.push_back(RowTexts(page, k).at(0)->text);
    EXPECT_EQ(names, (std::vector<std::string>{"bravo", "charlie", "delta"}));
    // Row 1 is charlie, whose size is 7.
    EXPECT_EQ(RowTexts(page, 1).at(3)->text, "7");
}

}  // namespace
}  // namespace norvale

namespace norvale {
namespace {

TEST(TReportLayoutExtras, InsightColumnsShareTheBandWithTheRecordsOwn) {
    TDomainTable table;
    table.Open();
    table.AppendRecord("bestshop", "com", "12/24/2026", 8);
    table.AppendRecord("xqzvtk", "net", "12/25/2026", 6);
    const TFixedMeasure measure;
    const TReportLayout plain(table, kDate, measure);
    // Four insight columns follow the four record columns.
    const TReportLayout layout(table, kDate, measure, TReportLayout::kA4Width,
                               TReportLayout::kA4Height,
                               {kWordsColumn, kSplitColumn, kShapeColumn, kScoreColumn});
    const TReportPage page = layout.Page(0);
    const std::vector<const TReportText*> row = RowTexts(page, 0);
    ASSERT_EQ(row.size(), 8u);
    const char* texts[] = {"bestshop", "com",       "12/24/2026", "8",
                           "2",        "best shop", "CVCCCCVC",   "75"};
    for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(row[i]->text, texts[i]);
        // In order, apart, and within the band of the record's own columns.
        if (i > 0) {
            // Each box starts to the right of the previous one, so no two boxes overlap.
            EXPECT_GT(row[i]->left, row[i - 1]->Right());
        }
        // Every box lies within the band the record's own columns use, from 11.1 to 196.8.
        EXPECT_GE(row[i]->left, 10.0 + 1.1);
        EXPECT_LE(row[i]->Right(), 10.0 + 186.8 + kTol);
    }
    EXPECT_EQ(row[4]->align, TReportAlign::Right);  // numbers stand right
    EXPECT_EQ(row[5]->align, TReportAlign::Left);
    // Every heading sits over its column, in a box of the same width.
    for (const char* heading :
         {"Domain name", "Extension", "Exp.Date", "Length", "Words", "Split", "Shape", "Score"})
        ASSERT_TRUE(Find(page, heading)) << heading;
    EXPECT_DOUBLE_EQ(Find(page, "Split")->left, row[5]->left);
    EXPECT_DOUBLE_EQ(Find(page, "Split")->width, row[5]->width);
    // Rows and pages are those of the report without them.
    EXPECT_EQ(layout.PageCount(), plain.PageCount());
    EXPECT_EQ(layout.RowsOnFirstPage(), plain.RowsOnFirstPage());
    EXPECT_EQ(RowTexts(plain.Page(0), 0).size(), 4u);
}

}  // namespace
}  // namespace norvale
