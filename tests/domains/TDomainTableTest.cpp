/*
 * Tests TDomainTable, an in-memory list of domain records with a cursor, sorting, filtering,
 * deletion with later compaction, bookmarks, appends and observers. Most tests build a table with
 * TableOf and compare Walk or WalkDomains, which read the visible rows in order, against
 * hand-written lists or against ReferenceSort over the same records. Each sort is checked through
 * the field's own column and through a computed column that copies the field, so both sort paths
 * must give the same order. Record ids are positions in the list given to TableOf, and the checks
 * on deletions and filters rely on that.
 */
#include "domains/TDomainTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "domains/DomainFixtures.h"
#include "util/ENorvaleError.h"

namespace norvale {
namespace {

using test::CollidingRecords;
using test::ReferenceSort;
using test::ShapedRecords;
using test::TableOf;
using test::TRecordShape;
using test::Walk;
using test::WalkDomains;
using ::testing::ElementsAre;

// Every field once, in the order of kComputedCopies; ComputedCopy indexes that array by the
// field's enum value, so both must follow the enum's order.
constexpr TDomainField kAllFields[] = {TDomainField::Domain, TDomainField::Dom,
                                       TDomainField::ExDate, TDomainField::Size};

// Computed columns that copy a field: sorted by the computed path, each must order its
// records exactly as the field's own sort does.
void CopyDomain(const TDomainRecordView& r, std::string& out) {
    out += r.Domain;
}
void CopyDom(const TDomainRecordView& r, std::string& out) {
    out += r.Dom;
}
void CopyExDate(const TDomainRecordView& r, std::string& out) {
    out += r.ExDate;
}
std::int64_t CopySize(const TDomainRecordView& r) {
    return r.Size;
}
// The date and size copies name their sort key, and the size copy names a comparison filter, so
// each sorts like its field; the two text copies keep the column's default key.
constexpr TColumn kComputedCopies[] = {
    {"domain copy", "Domain copy", ComputedText(CopyDomain)},
    {"dom copy", "Dom copy", ComputedText(CopyDom)},
    {"exdate copy", "ExDate copy", ComputedText(CopyExDate), TSortKey::Date},
    {"size copy", "Size copy", ComputedNumber(CopySize), TSortKey::Number, TFilterKind::Comparison},
};
// Valid only for the four fields, whose enum values must run 0 to 3 in this array's order.
const TColumn& ComputedCopy(TDomainField field) {
    return kComputedCopies[static_cast<std::size_t>(field)];
}

// Each field's sort, by its own column and by its computed copy, in both directions.
struct TSortCase {
    TDomainField field;
    bool computed;
    TSortOrder order = TSortOrder::Ascending;
};
// Field outermost, then column before computed copy, then ascending before descending: 4 × 2 × 2 =
// 16 cases.
std::vector<TSortCase> EverySort() {
    std::vector<TSortCase> out;
    for (TDomainField field : kAllFields)
        for (bool computed : {false, true})
            for (TSortOrder order : {TSortOrder::Ascending, TSortOrder::Descending})
                out.push_back({field, computed, order});
    return out;
}
void SortOn(TDomainTable& table, const TSortCase& c) {
    table.SortOn(c.computed ? ComputedCopy(c.field) : ColumnOfField(c.field), c.order);
}
// Used in failure messages: the Size field, computed and descending, gives its field name followed
// by " computed descending".
std::string Name(const TSortCase& c) {
    return std::string(DomainFieldName(c.field)) + (c.computed ? " computed" : "") +
           (c.order == TSortOrder::Descending ? " descending" : "");
}

// An exact comparison, so "COM" does not pass; the filter tests count on that.
bool IsCom(const TDomainTable& t, TDomainTable::TRecordId id) {
    return t.TextOf(id, TDomainField::Dom) == "com";
}

// Ten records, added in this order; three of them .com.
std::vector<TDomainRecord> TenRecords() {
    return {
        {"delta", "net", "05/31/2008", 5},   {"Alpha", "com", "06/01/2008", 5},
        {"charlie", "org", "05/30/2008", 7}, {"bravo", "COM", "05/31/2008", 5},
        {"alpha", "info", "06/02/2008", 5},  {"echo", "com", "06/01/2008", 4},
        {"BRAVO", "biz", "05/29/2008", 5},   {"foxtrot", "ca", "05/31/2008", 7},
        {"golf", "com", "05/28/2008", 4},    {"hotel-1", "us", "06/03/2008", 7},
    };
}

// By Domain, "Alpha" (added second) precedes "alpha" (added fifth) and "bravo" precedes "BRAVO",
// because letters compare folded and equal keys keep their order of addition. By Dom, "COM" falls
// among the "com" records in id order. By Size, the 4s, 5s and 7s each keep addition order.
TEST(TDomainTableTest, SortsByEachFieldStablyWithLettersFolded) {
    TDomainTable table = TableOf(TenRecords());
    table.SortOn(TDomainField::Domain);
    EXPECT_THAT(WalkDomains(table), ElementsAre("Alpha", "alpha", "bravo", "BRAVO", "charlie",
                                                "delta", "echo", "foxtrot", "golf", "hotel-1"));
    table.SortOn(TDomainField::Dom);
    EXPECT_THAT(WalkDomains(table), ElementsAre("BRAVO", "foxtrot", "Alpha", "bravo", "echo",
                                                "golf", "alpha", "delta", "charlie", "hotel-1"));
    table.SortOn(TDomainField::Size);
    EXPECT_THAT(WalkDomains(table), ElementsAre("echo", "golf", "delta", "Alpha", "bravo", "alpha",
                                                "BRAVO", "charlie", "foxtrot", "hotel-1"));
    table.ClearSort();
    EXPECT_EQ(Walk(table), TenRecords());
}

// Numeric order puts -1 below 2 and 10 above it, where text order would put "10" before "2"; the
// two records of size 2 keep their order, and the int32 extremes land at the two ends.
TEST(TDomainTableTest, SizeSortsAsANumber) {
    TDomainTable table = TableOf({{"ten", "", "", 10},
                                  {"two", "", "", 2},
                                  {"minus", "", "", -1},
                                  {"two again", "", "", 2},
                                  {"max", "", "", INT32_MAX},
                                  {"min", "", "", INT32_MIN}});
    table.SortOn(TDomainField::Size);
    EXPECT_THAT(WalkDomains(table), ElementsAre("min", "minus", "two", "two again", "ten", "max"));
}

TEST(TDomainTableTest, EverySortAgreesWithTheReferenceOrder) {
    const auto records = CollidingRecords(3000, 7);
    TDomainTable table = TableOf(records);
    for (TDomainField field : kAllFields) {
        table.SortOn(field);
        EXPECT_EQ(Walk(table), ReferenceSort(records, field)) << DomainFieldName(field);
    }
}

// Sorts on every field, a filter set while sorted and a sort while filtered, with
// every fifth record deleted first and two more deleted while sorted and filtered;
// each order against the reference, and each row found by the binary search that
// bookmarks and appends use.
void ExpectSortsAndFiltersAgree(const std::vector<TDomainRecord>& records) {
    // Parity of the two text lengths plus the size. The size is cast to unsigned so that a
    // negative size still gives 0 or 1, where signed -1 % 2 is -1. For example, "ab", "" and 1 sum
    // to 3, which is odd, so the record is kept.
    const auto wanted = [](std::string_view domain, std::string_view exDate, std::int32_t size) {
        return (domain.size() + exDate.size() + static_cast<std::uint32_t>(size)) % 2 == 1;
    };
    // Indexed by record id, which equals the record's position in records; the deletions made
    // while sorted mark entries by the id that RecordAtRow returns.
    std::vector<bool> deleted(records.size());
    // The live records in id order, sorted by ReferenceSort and, when filtered, passed through
    // wanted.
    const auto expected = [&](TDomainField field, bool filtered,
                              TSortOrder order = TSortOrder::Ascending) {
        std::vector<TDomainRecord> live;
        for (std::size_t id = 0; id < records.size(); ++id)
            if (!deleted[id])
                live.push_back(records[id]);
        std::vector<TDomainRecord> out;
        for (const auto& r : ReferenceSort(live, field, order))
            if (!filtered || wanted(r.Domain, r.ExDate, r.Size))
                out.push_back(r);
        return out;
    };
    // Every visible row must map back to itself through its record id.
    const auto rowsAgree = [](const TDomainTable& t) {
        for (std::size_t row = 0; row < t.RecordCount(); ++row)
            if (t.RowOfRecord(t.RecordAtRow(row)) != row)
                return false;
        return true;
    };

    TDomainTable table = TableOf(records);
    // Counts down from the last id to 0; `id-- > 0` tests before it decrements, so the unsigned
    // index never wraps.
    for (std::size_t id = records.size(); id-- > 0;) {
        if (id % 5 == 0) {
            table.MoveTo(id);  // the rows below are not moved by deleting from the end
            table.Delete();
            deleted[id] = true;
        }
    }
    for (const TSortCase& c : EverySort()) {
        SortOn(table, c);
        EXPECT_EQ(Walk(table), expected(c.field, false, c.order)) << Name(c);
        EXPECT_TRUE(rowsAgree(table)) << Name(c);
    }
    // The same test as wanted, read back from the table by id; the expected lists apply wanted to
    // the records directly, so the two must agree.
    const auto filter = [&wanted](const TDomainTable& t, TDomainTable::TRecordId id) {
        return wanted(t.TextOf(id, TDomainField::Domain), t.TextOf(id, TDomainField::ExDate),
                      t.SizeOf(id));
    };
    // A filter set while sorted, a sort while filtered, deletes while both hold.
    for (bool computed : {false, true}) {
        SCOPED_TRACE(computed ? "computed" : "fields");
        // Restored after each pass, so the second pass starts with only the every-fifth deletions.
        const auto saved = deleted;
        // A fresh table for each pass. The loop below deletes in ascending id order, so earlier
        // deletions shift rows, and each record's row must be looked up instead of taken as its
        // id.
        TDomainTable copy = TableOf(records);
        for (std::size_t id = 0; id < records.size(); ++id) {
            if (deleted[id]) {
                copy.MoveTo(copy.RowOfRecord(static_cast<TDomainTable::TRecordId>(id)));
                copy.Delete();
            }
        }
        SortOn(copy, {TDomainField::Size, computed});
        copy.SetFilter(filter);
        EXPECT_EQ(Walk(copy), expected(TDomainField::Size, true));
        SortOn(copy, {TDomainField::Domain, computed});
        EXPECT_EQ(Walk(copy), expected(TDomainField::Domain, true));
        ASSERT_GE(copy.RecordCount(), 2u);
        // The id is marked before Delete, while the row still holds the record; the last row is
        // computed after the first deletion has shrunk the count.
        for (bool first : {true, false}) {
            const std::size_t row = first ? 0 : copy.RecordCount() - 1;
            deleted[copy.RecordAtRow(row)] = true;
            copy.MoveTo(row);
            copy.Delete();
        }
        EXPECT_EQ(Walk(copy), expected(TDomainField::Domain, true));
        EXPECT_TRUE(rowsAgree(copy));
        // Without the filter, the order must be the Domain order of all live records, including
        // the two new deletions.
        copy.ClearFilter();
        EXPECT_EQ(Walk(copy), expected(TDomainField::Domain, false));
        deleted = saved;
    }
}

// Texts that share 8, 16 and more bytes, end where others go on, differ only in case
// or in bytes above 0x7f, in groups below and far above the size that is sorted by
// insertion; sizes that differ in one to four bytes. Each case runs once as it is and
// once with thousands of records of distinct texts added, since a column of few
// distinct texts is sorted another way than one of many.
TEST(TDomainTableTest, SortsAndFiltersAgreeWithTheReferenceOnCornerCases) {
    std::vector<std::int32_t> lowByte;
    for (int i = 0; i < 200; ++i) lowByte.push_back(i);
    std::vector<std::string> smallGroups;  // 100 stems of 8 bytes, about 15 records each
    // Each stem is "shop", a lowercase letter for i / 10, an uppercase letter for i % 10, then
    // "xy": i = 23 gives "shopcDxy".
    for (int i = 0; i < 100; ++i)
        smallGroups.push_back(std::string("shop") + char('a' + i / 10) + char('A' + i % 10) + "xy");
    struct TCase {
        const char* name;
        TRecordShape shape;
    };
    const TCase cases[] = {
        {"stems of 8, 16 and 24 bytes in mixed case",
         {{"", "abcdefgh", "ABCDEFGH", "abcdefghijklmnop", "abcdefghIJKLMNOP",
           "abcdefghijklmnopqrstuvwx"},
          "aBz0-",
          3,
          {INT32_MIN, INT32_MIN + 1, -65536, -256, -1, 0, 1, 255, 256, 65535, 65536, 1 << 24,
           INT32_MAX}}},
        // A fold that looked at seven bits only would take 0xC1 for 'A'.
        {"bytes at the edges of the letters",
         {{""}, "\x01@AZ[`az{\x7f\x80\xc1\xda\xe1\xfa\xff", 12, lowByte}},
        {"few values, each far above the insertion size",
         {{"com", "COM", "co.uk", "12/27/2026", "12/28/2026", ""}, "", 0, {7}}},
        {"names sharing 240 bytes",
         {{std::string(240, 'x'), std::string(120, 'x') + std::string(120, 'X')},
          "xXy",
          15,
          {-1, 0}}},
        {"small groups sharing 8 bytes", {smallGroups, "aB-\xe9", 10, {0, 256, 65536, 65537}}},
    };
    for (const TCase& c : cases) {
        for (bool manyValues : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (manyValues ? ", many distinct texts" : ""));
            auto records = ShapedRecords(c.shape, 1500, 11);
            // 4800 of them stay after the deletions: more than a column of few values holds.
            for (int i = 0; manyValues && i < 6000; ++i) {
                const std::string number = std::to_string(i * 7919 % 6000);
                records.push_back({"filler" + number, number, number, i});
            }
            ExpectSortsAndFiltersAgree(records);
        }
    }
}

TEST(TDomainTableTest, RecordsAppendedWhileSortedAndFilteredLandInTheirPlace) {
    const auto first = CollidingRecords(400, 1);
    const auto later = CollidingRecords(400, 2);
    auto all = first;
    all.insert(all.end(), later.begin(), later.end());
    // Must stay the same test as the table filter below. Both keep even sizes, and a negative odd
    // size gives -1 on both sides.
    const auto wanted = [](const TDomainRecord& r) { return r.Size % 2 == 0; };
    for (const TSortCase& c : EverySort()) {
        const TDomainField field = c.field;
        TDomainTable table = TableOf(first);
        SortOn(table, c);
        table.SetFilter([](const TDomainTable& t, TDomainTable::TRecordId id) {
            return t.SizeOf(id) % 2 == 0;
        });
        for (const auto& r : later) {
            table.AppendRecord(r);
            // The cursor goes to the posted record when the filter lets it through.
            if (wanted(r)) {
                EXPECT_EQ(table.CurrentRecord(), r);
            }
        }
        // The reference order of all 800 records in this case's direction, with only the even
        // sizes kept.
        std::vector<TDomainRecord> expected;
        for (const auto& r : ReferenceSort(all, field, c.order))
            if (wanted(r))
                expected.push_back(r);
        EXPECT_EQ(Walk(table), expected) << Name(c);
        EXPECT_EQ(table.RecordCount(), expected.size());
        EXPECT_EQ(table.TotalRecordCount(), all.size());
        table.ClearFilter();
        EXPECT_EQ(Walk(table), ReferenceSort(all, field, c.order)) << Name(c);
    }
}

TEST(TDomainTableTest, FilterLimitsCountWalkAndRows) {
    TDomainTable table = TableOf(TenRecords());
    table.SetFilter(IsCom);
    EXPECT_TRUE(table.Filtered());
    EXPECT_EQ(table.RecordCount(), 3u);  // "COM" is another text
    EXPECT_EQ(table.TotalRecordCount(), 10u);
    EXPECT_THAT(WalkDomains(table), ElementsAre("Alpha", "echo", "golf"));
    // echo (id 5) is the second .com row; delta (id 0) is hidden and so has no row; row 2 holds
    // golf, id 8.
    EXPECT_EQ(table.RowOfRecord(5), 1u);
    EXPECT_EQ(table.RowOfRecord(0), TDomainTable::npos);
    EXPECT_EQ(table.RecordAtRow(2), 8u);

    table.SortOn(TDomainField::Size);  // a sort keeps the filter
    EXPECT_THAT(WalkDomains(table), ElementsAre("echo", "golf", "Alpha"));
    // By Size the rows are echo 4, golf 4, Alpha 5, so Alpha (id 1) is on row 2.
    EXPECT_EQ(table.RowOfRecord(1), 2u);

    // A filter that rejects every record leaves no current row, so reading a field throws.
    table.SetFilter([](const TDomainTable&, TDomainTable::TRecordId) { return false; });
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), TDomainTable::npos);
    EXPECT_THROW(table.Text(TDomainField::Domain), ENorvaleError);
    table.ClearFilter();
    EXPECT_EQ(table.RecordCount(), 10u);
}

TEST(TDomainTableTest, CursorWalksAndStopsAtBothEnds) {
    TDomainTable table = TableOf({{"a", "", "", 1}, {"b", "", "", 1}, {"c", "", "", 1}});
    table.First();
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());
    table.Prior();
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecNo(), 0u);
    table.Last();
    EXPECT_EQ(table.Text(TDomainField::Domain), "c");
    table.Next();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.Text(TDomainField::Domain), "c");  // Next on the last row stays there
    table.Prior();
    EXPECT_EQ(table.Text(TDomainField::Domain), "b");
    // A row past the end is clamped to the last row, 2.
    table.MoveTo(99);
    EXPECT_EQ(table.RecNo(), 2u);

    TDomainTable empty;
    empty.Open();
    empty.First();
    EXPECT_TRUE(empty.Eof());
    EXPECT_EQ(empty.RecNo(), TDomainTable::npos);
}

TEST(TDomainTableTest, AppendPostCancelAndClosedTable) {
    TDomainTable table;
    EXPECT_FALSE(table.Active());
    EXPECT_THROW(table.AppendRecord("a", "com", "", 1), ENorvaleError);
    table.Open();
    EXPECT_THROW(table.SetText(TDomainField::Domain, "x"), ENorvaleError);  // no pending record
    EXPECT_THROW(table.Post(), ENorvaleError);

    int posts = 0;
    // Runs once per Post: once for the explicit Post and once inside AppendRecord, but not for
    // Cancel, giving 2.
    table.AfterPost = [&posts](TDomainTable&) { ++posts; };
    table.Append();
    table.SetText(TDomainField::Domain, "dropped");
    table.Cancel();
    EXPECT_EQ(table.RecordCount(), 0u);
    table.Append();
    table.SetText(TDomainField::Domain, "kept");
    table.SetSize(4);
    EXPECT_TRUE(table.Editing());
    table.Post();
    table.AppendRecord("second", "com", "", 6);
    EXPECT_EQ(posts, 2);
    EXPECT_THAT(WalkDomains(table), ElementsAre("kept", "second"));

    table.Close();
    EXPECT_EQ(table.RecordCount(), 0u);
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0u);
}

TEST(TDomainTableTest, BookmarksFindTheirRecordUntilItIsDeletedOrCompacted) {
    TDomainTable table = TableOf(TenRecords());
    // Before any sort a row equals its id, so row 3 is bravo and row 7 is foxtrot.
    table.MoveTo(3);  // bravo
    const auto bravo = table.GetBookmark();
    table.MoveTo(7);
    const auto foxtrot = table.GetBookmark();
    table.SortOn(TDomainField::Domain);
    // Size 5 keeps bravo and hides foxtrot (size 7); a bookmark taken before the sort still finds
    // its record.
    table.SetFilter(
        [](const TDomainTable& t, TDomainTable::TRecordId id) { return t.SizeOf(id) == 5; });
    ASSERT_TRUE(table.BookmarkValid(bravo));
    table.GotoBookmark(bravo);
    EXPECT_EQ(table.Text(TDomainField::Domain), "bravo");
    EXPECT_FALSE(table.BookmarkValid(foxtrot));  // filtered out
    EXPECT_THROW(table.GotoBookmark(foxtrot), ENorvaleError);
    table.ClearFilter();
    EXPECT_TRUE(table.BookmarkValid(foxtrot));

    table.GotoBookmark(bravo);
    table.Delete();
    EXPECT_FALSE(table.BookmarkValid(bravo));
    EXPECT_TRUE(table.BookmarkValid(foxtrot));
    // Compact renumbers the records, so every earlier bookmark fails, even one whose record
    // survived; a default bookmark is never valid.
    table.Compact();
    EXPECT_FALSE(table.BookmarkValid(foxtrot));
    EXPECT_FALSE(table.BookmarkValid(TDomainTable::TBookmark{}));
}

TEST(TDomainTableTest, DeleteThenCompactKeepsTheOtherRecordsInOrder) {
    TDomainTable table = TableOf(TenRecords());
    table.SortOn(TDomainField::Domain);
    table.First();  // Alpha
    table.Delete();
    EXPECT_EQ(table.Text(TDomainField::Domain), "alpha");  // the cursor stays on its row
    table.ClearSort();
    table.MoveTo(8);  // hotel-1, the last row
    table.Delete();
    // Deleting the last row moves the cursor up to the new last row.
    EXPECT_EQ(table.Text(TDomainField::Domain), "golf");
    EXPECT_EQ(table.RecordCount(), 8u);
    EXPECT_EQ(table.TotalRecordCount(), 8u);

    auto expected = TenRecords();
    // The higher index goes first, so the lower one still names the same record.
    expected.erase(expected.begin() + 9);
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(Walk(table), expected);
    table.MoveTo(4);
    table.Append();  // compacting cancels a pending record
    table.Compact();
    EXPECT_FALSE(table.Editing());
    EXPECT_EQ(table.RecNo(), 0u);
    EXPECT_EQ(Walk(table), expected);
    EXPECT_EQ(table.RecordOf(1), expected[1]);  // ids count the remaining records only

    TDomainTable empty;
    empty.Open();
    EXPECT_THROW(empty.Delete(), ENorvaleError);
}

TEST(TDomainTableTest, ReplaceContentKeepsSortAndFilter) {
    TDomainTable table = TableOf(TenRecords());
    table.SortOn(TDomainField::Domain);
    table.SetFilter(IsCom);
    TDomainTable built =
        TableOf({{"zulu", "com", "", 4}, {"yankee", "com", "", 6}, {"xray", "net", "", 4}});
    // The table keeps its Domain sort and .com filter while its records are swapped for built's.
    // Of the three, only zulu and yankee are .com, shown in domain order.
    table.ReplaceContent(std::move(built));
    EXPECT_EQ(table.SortField(), TDomainField::Domain);
    EXPECT_TRUE(table.Filtered());
    EXPECT_THAT(WalkDomains(table), ElementsAre("yankee", "zulu"));
    EXPECT_EQ(table.TotalRecordCount(), 3u);
    EXPECT_EQ(built.TotalRecordCount(), 0u);
}

class TCountingObserver : public ITableObserver {
public:
    int data = 0;
    int cursor = 0;
    void TableDataChanged(TDomainTable&) override { ++data; }
    void TableCursorMoved(TDomainTable&) override { ++cursor; }
};

TEST(TDomainTableTest, DisabledControlsHearOnceWhenEnabledAgain) {
    TDomainTable table = TableOf(TenRecords());
    TCountingObserver observer;
    table.AddObserver(&observer);
    table.AppendRecord("india", "com", "", 5);
    EXPECT_GE(observer.data, 1);

    observer = {};
    table.DisableControls();
    table.DisableControls();  // nested: only the outermost enable counts
    for (int i = 0; i < 100; ++i) table.AppendRecord("juliet", "com", "", 6);
    table.SortOn(TDomainField::Dom);
    table.SetFilter(IsCom);
    for (table.First(); !table.Eof(); table.Next()) {
    }
    EXPECT_TRUE(table.ControlsDisabled());
    // The inner of two enables leaves controls disabled and reports nothing.
    table.EnableControls();
    EXPECT_EQ(observer.data, 0);
    EXPECT_EQ(observer.cursor, 0);
    table.EnableControls();
    EXPECT_FALSE(table.ControlsDisabled());
    // The hundred appends, the sort, the filter and the walk arrive as one data change and one
    // cursor move.
    EXPECT_EQ(observer.data, 1);
    EXPECT_EQ(observer.cursor, 1);
    table.EnableControls();  // one too many changes nothing
    EXPECT_EQ(observer.data, 1);

    // Only moving the cursor while disabled reports only the move.
    observer = {};
    table.DisableControls();
    table.First();
    table.EnableControls();
    EXPECT_EQ(observer.data, 0);
    EXPECT_EQ(observer.cursor, 1);

    table.RemoveObserver(&observer);
    table.AppendRecord("kilo", "com", "", 4);
    EXPECT_EQ(observer.data, 0);
}

// Texts are copied in with loads sized by their length; records side by side must
// each keep exactly their own bytes, whatever the lengths of their neighbours.
TEST(TDomainTableTest, TextsOfEveryLengthKeepTheirBytes) {
    std::vector<TDomainRecord> records;
    // Lengths 0 to 40, each starting at a different letter (n = 2 gives "CD"); Dom and ExDate are
    // cut to their fixed widths.
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('A' + (n + i) % 50));
        records.push_back({text, text.substr(0, kDomWidth), text.substr(0, kExDateWidth),
                           static_cast<std::int32_t>(n)});
    }
    TDomainTable table = TableOf(records);
    EXPECT_EQ(Walk(table), records);
}

TEST(TDomainTableTest, MemoryCountsRecordsTextsAndIndexes) {
    TDomainTable table;
    table.Open();
    const std::size_t empty = table.MemoryBytes();
    table.Reserve(1000);
    for (int i = 0; i < 1000; ++i)
        table.AppendRecord(std::string(200, 'x'), "com", "05/31/2008", 200);
    const std::size_t filled = table.MemoryBytes();
    // The bound counts each record's 200, 3 and 10 text bytes plus a further 16 per record.
    EXPECT_GE(filled - empty, 1000u * (200 + 3 + 10 + 16));
    table.SortOn(TDomainField::Domain);
    // A sort adds an index of one record id per record.
    EXPECT_GE(table.MemoryBytes(), filled + 1000 * sizeof(TDomainTable::TRecordId));
}

}  // namespace
}  // namespace norvale
