/*
 * Lays out a banded list report in whole tenths of a millimetre and converts to millimetre boxes
 * only when a text or rule is emitted. The constructor checks the paper, derives the rows of the
 * first and of later pages from the band heights, places the columns and takes a snapshot of the
 * table's row ids. Page then builds any one page on demand from that snapshot. Text widths come
 * from the IReportTextMeasure, and the widths of repeating values are kept in widths_, which the
 * const Page may fill.
 */
#include "output/TReportLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "util/ENorvaleError.h"

namespace norvale {

namespace {

// The design is given to a tenth of a millimetre; working in whole tenths keeps the
// band arithmetic exact (5.3 mm rows must not drift over two thousand pages).
constexpr int kMargin = 100;
// The band runs from the left margin for 1900 tenths, so the paper must be at least 200 mm wide.
constexpr int kBandWidth = 1900;

constexpr int kTitleHeight = 180;
constexpr int kTitleLeft = 11;
constexpr int kTitleTop = 95;
constexpr int kDateRight = 1863;
constexpr int kDateTop = 106;

constexpr int kHeaderHeight = 69;
constexpr int kHeadingTop = 11;
constexpr int kSpacingHeight = 26;

constexpr int kDetailHeight = 53;
constexpr int kDetailBoxHeight = 48;

constexpr int kFooterHeight = 106;
constexpr int kPageNumberLeft = 1746;
constexpr int kPageNumberTop = 42;

// The report's columns and where each sits on the band.
struct TReportColumn {
    const TColumn& column;
    const char* heading;
    int headingLeft;
    int boxLeft;
    int boxWidth;
    TReportAlign align;
    bool repeats;  // values recur down the list (all but the name)
};
const TReportColumn kReportColumns[] = {
    {kDomainColumn, "Domain name", 11, 11, 1048, TReportAlign::Left, false},
    {kExtensionColumn, "Extension", 1122, 1122, 201, TReportAlign::Left, true},
    {kDateColumn, "Exp.Date", 1439, 1386, 201, TReportAlign::Right, true},
    {kSizeColumn, "Length", 1757, 1693, 175, TReportAlign::Right, true},
};

// Extra columns share the band with the four: each its width of the design, all of
// them narrowed alike to fit, with this much between two boxes.
constexpr int kSharedGap = 30;
// The sum of the Length column's boxLeft and boxWidth (1693 + 175), so shared columns end where
// the plain layout ends.
constexpr int kSharedRight = 1868;  // where the Length box ends

// Design widths of extra columns, in tenths: 420 for the split, 300 for the shape, 130 for any
// other numeric column and 300 for any other text.
int DesignWidth(const TColumn& column) {
    if (column == kSplitColumn)
        return 420;
    if (column == kShapeColumn)
        return 300;
    return column.Numeric() ? 130 : 300;
}

constexpr double Mm(int tenths) {
    return tenths / 10.0;
}

// Rows that fit between the top of the detail area and the footer: a band that does
// not fit whole goes to the next page.
std::size_t RowsBetween(int top, int footerTop) {
    // A partial band is dropped by integer division: 2389 tenths of room at 53 a row gives 45
    // rows, not 46.
    return footerTop > top ? static_cast<std::size_t>((footerTop - top) / kDetailHeight) : 0;
}

constexpr const char* kPaperTooSmall = "The paper is too small for the report.";

struct TRowsPerPage {
    std::size_t first;
    std::size_t later;
};

// On A4 (2970 tenths) the footer starts at 2764. The first page's rows start at 375, below the
// title, headings and spacing, giving 45 rows. Later pages start at 195, giving 48 rows.
TRowsPerPage RowsPerPage(int pageHeightTenths) {
    const int footerTop = pageHeightTenths - kMargin - kFooterHeight;
    const TRowsPerPage rows{
        RowsBetween(kMargin + kTitleHeight + kHeaderHeight + kSpacingHeight, footerTop),
        RowsBetween(kMargin + kHeaderHeight + kSpacingHeight, footerTop)};
    // Without room for a row on every page the report would never end.
    if (rows.first == 0 || rows.later == 0)
        throw ENorvaleError(kPaperTooSmall);
    return rows;
}

// With 45 and 48 rows, 100 records take 1 + (55 + 47) / 48 = 3 pages. No records still give one
// page, so headings and footer are printed.
std::size_t PagesFor(std::size_t rowCount, TRowsPerPage rows) {
    if (rowCount <= rows.first)
        return 1;
    return 1 + (rowCount - rows.first + rows.later - 1) / rows.later;
}

// Rounds rather than truncates, so 297.0 mm is always 2970 tenths even if the double is a hair
// below it.
int Tenths(double mm) {
    return static_cast<int>(std::lround(mm * 10.0));
}

}  // namespace

TReportLayout::TReportLayout(const TDomainTable& table, std::string dateText,
                             const IReportTextMeasure& measure, double pageWidth, double pageHeight,
                             const std::vector<TColumn>& extraColumns)
    : table_(table),
      dateText_(std::move(dateText)),
      measure_(measure),
      pageWidth_(pageWidth),
      pageHeight_(pageHeight),
      pageHeightTenths_(Tenths(pageHeight)) {
    // The height is checked before the width, and both before any work on columns or rows, so a
    // bad paper size throws early.
    const TRowsPerPage rows = RowsPerPage(pageHeightTenths_);
    rowsFirst_ = rows.first;
    rowsLater_ = rows.later;
    if (pageWidth < Mm(kMargin + kBandWidth))
        throw ENorvaleError(kPaperTooSmall);

    for (const TReportColumn& c : kReportColumns)
        columns_.push_back(
            {c.column, c.heading, c.headingLeft, c.boxLeft, c.boxWidth, c.align, c.repeats});
    // Only with extra columns does the band get re-laid. Without them the four designed positions
    // stand, and headings keep their own left edges.
    if (!extraColumns.empty()) {
        shared_ = true;
        for (const TColumn& column : extraColumns)
            columns_.push_back({column, std::string(column.Title), 0, 0, DesignWidth(column),
                                column.Numeric() ? TReportAlign::Right : TReportAlign::Left,
                                column.Numeric()});
        int design = 0;
        for (const TPlacedColumn& c : columns_) design += c.boxWidth;
        // The room is the span from the first box to kSharedRight minus one gap between each pair
        // of columns. With the split column added, the design is 2045 tenths and the room is 1868
        // − 11 − 4 × 30 = 1737.
        const int room = kSharedRight - kReportColumns[0].boxLeft -
                         kSharedGap * static_cast<int>(columns_.size() - 1);
        int left = kReportColumns[0].boxLeft;
        for (TPlacedColumn& c : columns_) {
            // Every width is scaled by room/design with integer division, so the sum never exceeds
            // the room. A design that already fits is only packed leftwards at its own widths.
            if (design > room)
                c.boxWidth = c.boxWidth * room / design;
            c.boxLeft = c.headingLeft = left;
            left += c.boxWidth + kSharedGap;
        }
    }

    // The row order and filter are fixed here; later changes to the table's sort do not reach
    // pages made afterwards.
    const std::size_t count = table.RecordCount();
    rows_.reserve(count);
    for (std::size_t row = 0; row < count; ++row) rows_.push_back(table.RecordAtRow(row));
}

std::size_t TReportLayout::PageCount() const {
    return PagesFor(rows_.size(), {rowsFirst_, rowsLater_});
}

std::size_t TReportLayout::PageCountFor(std::size_t rowCount, double pageHeight) {
    // Throws the same too-small error as the constructor when the height leaves no row on some
    // page.
    return PagesFor(rowCount, RowsPerPage(Tenths(pageHeight)));
}

// A box that sizes to its text: width and height are measured, so the box never clips.
void TReportLayout::AddText(TReportPage& page, int leftTenths, int topTenths, std::string text,
                            TReportFont font) const {
    TReportText box;
    box.left = Mm(leftTenths);
    box.top = Mm(topTenths);
    box.width = measure_.TextWidth(font, text);
    box.height = measure_.LineHeight(font);
    box.textLeft = box.left;
    box.text = std::move(text);
    box.font = font;
    page.texts.push_back(std::move(box));
}

// Name values seldom repeat, so they are measured every time. Repeating values are cached until
// 65536 distinct texts are held; after that, lookups still hit, and new texts are measured without
// being kept.
double TReportLayout::BodyWidth(std::string_view text, bool repeats) const {
    constexpr std::size_t kMaxRemembered = 1 << 16;
    if (!repeats)
        return measure_.TextWidth(TReportFont::Body, text);
    const std::string key(text);
    if (const auto it = widths_.find(key); it != widths_.end())
        return it->second;
    const double width = measure_.TextWidth(TReportFont::Body, text);
    if (widths_.size() < kMaxRemembered)
        widths_.emplace(key, width);
    return width;
}

void TReportLayout::AddFixedText(TReportPage& page, int leftTenths, int topTenths, int widthTenths,
                                 int heightTenths, std::string text, TReportAlign align,
                                 bool repeats) const {
    TReportText box;
    box.left = Mm(leftTenths);
    box.top = Mm(topTenths);
    box.width = Mm(widthTenths);
    box.height = Mm(heightTenths);
    if (align == TReportAlign::Right) {
        const double textWidth = BodyWidth(text, repeats);
        // A right-aligned text wider than its box starts left of the box, and clipped tells the
        // painter to cut it.
        box.textLeft = box.Right() - textWidth;
        box.clipped = textWidth > box.width + 1e-6;
    } else {
        box.textLeft = box.left;
        // Only a text long enough to overflow at its widest is worth measuring.
        const bool mayOverflow =
            static_cast<double>(text.size()) * measure_.MaxCharWidth(TReportFont::Body) > box.width;
        // A hair of slack so that a text that just fits is not clipped by rounding.
        box.clipped = mayOverflow && BodyWidth(text, repeats) > box.width + 1e-6;
    }
    box.text = std::move(text);
    box.align = align;
    page.texts.push_back(std::move(box));
}

void TReportLayout::AddRule(TReportPage& page, int topTenths) const {
    page.rules.push_back(TReportRule{Mm(kMargin), Mm(kMargin + kBandWidth), Mm(topTenths)});
}

TReportPage TReportLayout::Page(std::size_t index) const {
    // The page count is recomputed from the snapshot, so every valid index has a defined first
    // row.
    if (index >= PageCount())
        throw ENorvaleError("List index out of bounds (" + std::to_string(index) + ")");
    TReportPage page;
    page.number = index + 1;
    // Page 2 (index 2) on A4 starts at row 45 + 48 = 93.
    page.firstRow = index == 0 ? 0 : rowsFirst_ + (index - 1) * rowsLater_;
    const std::size_t capacity = index == 0 ? rowsFirst_ : rowsLater_;
    // Zero only for the single page of an empty report; any other valid page holds at least one
    // row.
    page.rowCount =
        page.firstRow < rows_.size() ? std::min(capacity, rows_.size() - page.firstRow) : 0;
    page.texts.reserve(page.rowCount * columns_.size() + columns_.size() + 4);

    // y is the top of the current band in tenths, advanced by each band's height in order: title,
    // headings, spacing, then details.
    int y = kMargin;
    if (index == 0) {
        AddText(page, kMargin + kTitleLeft, y + kTitleTop, "List of Domains", TReportFont::Title);
        const double dateWidth = measure_.TextWidth(TReportFont::Body, dateText_);
        TReportText date;
        date.width = dateWidth;
        // The date's right edge sits at kDateRight, so its left is found by measuring the text
        // first.
        date.left = Mm(kMargin + kDateRight) - dateWidth;
        date.top = Mm(y + kDateTop);
        date.height = measure_.LineHeight(TReportFont::Body);
        date.textLeft = date.left;
        date.text = dateText_;
        date.align = TReportAlign::Right;
        page.texts.push_back(std::move(date));
        y += kTitleHeight;
        AddRule(page, y);
    }

    for (const TPlacedColumn& column : columns_) {
        // Shared headings go into fixed boxes as wide as their column and may be clipped. They are
        // marked repeating so their widths are measured once across pages.
        if (shared_)
            AddFixedText(page, kMargin + column.boxLeft, y + kHeadingTop, column.boxWidth,
                         kDetailBoxHeight, column.heading, column.align, true);
        else
            AddText(page, kMargin + column.headingLeft, y + kHeadingTop, column.heading,
                    TReportFont::Body);
    }
    y += kHeaderHeight;
    AddRule(page, y);
    y += kSpacingHeight;

    for (std::size_t i = 0; i < page.rowCount; ++i) {
        const TDomainTable::TRecordId id = rows_[page.firstRow + i];
        for (const TPlacedColumn& column : columns_) {
            std::string text;
            column.column.AppendTextOf(table_, id, text);
            AddFixedText(page, kMargin + column.boxLeft, y, column.boxWidth, kDetailBoxHeight,
                         std::move(text), column.align, column.repeats);
        }
        y += kDetailHeight;
    }

    // The footer is placed from the paper's bottom, not after the last band, so a short last page
    // keeps its page number in the same place.
    const int footerTop = pageHeightTenths_ - kMargin - kFooterHeight;
    AddText(page, kMargin + kPageNumberLeft, footerTop + kPageNumberTop,
            std::to_string(page.number), TReportFont::Body);
    return page;
}

}  // namespace norvale
