/*
 * Tests the insight columns Words, Score, Split and Shape, which the table computes from each
 * domain name. Their values must equal AnalyseName's, they sort and filter like other columns
 * through TColumnFilter, and they follow a change of the program's user words once
 * ComputedValuesChanged is called. Kept values are checked too: computed for the whole list on
 * first use, once per record, computed again when their version changes, and dropped when the
 * content is replaced.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "domains/DomainFixtures.h"
#include "domains/TColumn.h"
#include "domains/TColumnFilter.h"
#include "domains/TDomainTable.h"
#include "insight/TNameInsight.h"

namespace norvale {
namespace {

using test::TableOf;
using test::WalkDomains;
using ::testing::ElementsAre;

// Each record's size is one more than its id.
std::vector<TDomainRecord> Records() {
    return {{"bestshoponline", "com", "", 1},
            {"xqzvtk", "net", "", 2},
            {"shop", "org", "", 3},
            {"shop-24", "com", "", 4},
            {"bobo", "com", "", 5},
            {"shopnow", "net", "", 6},
            {"bbqx", "com", "", 7}};
}

TEST(TInsightColumnsTest, EachColumnShowsTheNamesInsight) {
    TDomainTable table = TableOf(Records());
    std::string scratch;
    // Read through the table by record id, each column must give AnalyseName's value for that
    // domain.
    for (TDomainTable::TRecordId id = 0; id < table.SlotCount(); ++id) {
        const TDomainRecord record = table.RecordOf(id);
        const TNameInsight insight = AnalyseName(record.Domain);
        EXPECT_EQ(kWordsColumn.NumberOf(table, id), insight.Words) << record.Domain;
        EXPECT_EQ(kScoreColumn.NumberOf(table, id), insight.Score()) << record.Domain;
        EXPECT_EQ(kSplitColumn.TextOf(table, id, scratch), insight.Split) << record.Domain;
        EXPECT_EQ(kShapeColumn.TextOf(table, id, scratch), insight.Shape) << record.Domain;
        EXPECT_EQ(kScoreColumn.TextOf(table, id, scratch), std::to_string(insight.Score()));
        // The same from the record alone (the drafts grid's rows).
        EXPECT_EQ(kWordsColumn.Number(record.View()), insight.Words);
        std::string split;
        kSplitColumn.AppendText(record.View(), split);
        EXPECT_EQ(split, insight.Split);
    }
    // Record 3 is "shop-24".
    EXPECT_EQ(kSplitColumn.TextOf(table, 3, scratch), "shop 24");
    EXPECT_EQ(kShapeColumn.TextOf(table, 3, scratch), "CCVC-NN");
    ASSERT_EQ(FindColumn("Score"), &kColumns[8]);
}

TEST(TInsightColumnsTest, TheColumnsSortAndFilter) {
    TDomainTable table = TableOf(Records());
    table.SortOn(kScoreColumn);
    // Lowest score first; the ranking of a domainer.
    EXPECT_THAT(WalkDomains(table), ElementsAre("xqzvtk", "bbqx", "bestshoponline", "bobo",
                                                "shop-24", "shopnow", "shop"));
    table.SortOn(kWordsColumn);
    // Equal counts keep their order of addition.
    EXPECT_THAT(WalkDomains(table), ElementsAre("xqzvtk", "bobo", "bbqx", "shop", "shop-24",
                                                "shopnow", "bestshoponline"));
    table.SortOn(kSplitColumn);
    EXPECT_THAT(WalkDomains(table), ElementsAre("xqzvtk", "bobo", "bbqx", "bestshoponline", "shop",
                                                "shop-24", "shopnow"));

    struct TCase {
        const TColumn& column;
        const char* text;
        std::vector<std::string> names;  // in the order of the split
        const char* words;
    };
    const TCase cases[] = {
        {kWordsColumn,
         "<=2",
         {"xqzvtk", "bobo", "bbqx", "shop", "shop-24", "shopnow"},
         "Words is at most 2"},
        {kWordsColumn, "1", {"shop", "shop-24"}, "Words is 1"},
        {kScoreColumn,
         "60..100",
         {"bobo", "shop", "shop-24", "shopnow"},
         "Score is from 60 to 100"},
        {kSplitColumn,
         "*shop*",
         {"bestshoponline", "shop", "shop-24", "shopnow"},
         "Split contains \"shop\""},
        {kShapeColumn, "CVCV", {"bobo"}, "Shape equals \"CVCV\""},
        {kShapeColumn, "*N*", {"shop-24"}, "Shape contains \"N\""},
    };
    // Each filter replaces the one before it on the table: "60..100" brings back bobo, whom the
    // "1" filter had hidden.
    for (const TCase& c : cases) {
        TColumnFilter filter;
        filter.Set(c.column, c.text);
        filter.ApplyTo(table);
        EXPECT_EQ(WalkDomains(table), c.names) << c.text;
        EXPECT_EQ(filter.Describe({}), c.words);
    }
    TColumnFilter bad;
    // Score takes numeric filters only, so a word is rejected.
    EXPECT_THROW(bad.Set(kScoreColumn, "high"), EFilterError);
}

// Kept values that count their computations, with a version a test can change.
std::atomic<int> computed{0};
std::atomic<std::uint64_t> countingVersion{1};
// Domain length times 1000 plus size: 13 letters and size 77 give 13077. Each call adds one to
// computed.
std::uint64_t CountingCompute(const TDomainRecordView& r) {
    ++computed;
    return r.Domain.size() * 1000 + static_cast<std::uint64_t>(r.Size);
}
std::uint64_t CountingVersion() {
    return countingVersion;
}
// Pairs the computation with its version function; a changed version makes the table compute every
// value again.
constexpr TKeptValues kCounting{CountingCompute, CountingVersion};

// Record i has a name of 1 + i % 13 letters and size i, so its counting value is (1 + i % 13) ×
// 1000 + i.
TDomainTable NumberedTable(std::size_t count) {
    TDomainTable table;
    table.Open();
    for (std::size_t i = 0; i < count; ++i)
        table.AppendRecord(std::string(1 + i % 13, 'a'), "com", "", static_cast<std::int32_t>(i));
    return table;
}

TEST(TInsightColumnsTest, KeptValuesAreComputedOnceForTheWholeListAndDroppedWithIt) {
    constexpr std::size_t kCount = 100000;  // enough for every core to take a share
    TDomainTable table = NumberedTable(kCount);
    const std::size_t before = table.MemoryBytes();
    computed = 0;
    // The first KeptValue fills the values of every record at once, so computed reaches kCount
    // after a single lookup.
    EXPECT_FALSE(table.KeptReady(kCounting));
    EXPECT_EQ(table.KeptValue(kCounting, 77), 13 * 1000 + 77u);
    EXPECT_TRUE(table.KeptReady(kCounting));
    EXPECT_EQ(computed, static_cast<int>(kCount));
    // Every value as one thread would have made it, and at most 8 bytes per record.
    for (TDomainTable::TRecordId id = 0; id < kCount; ++id)
        ASSERT_EQ(table.KeptValue(kCounting, id), CountingCompute(table.ViewOf(id)));
    computed = 0;
    EXPECT_LE(table.MemoryBytes() - before, 8 * kCount);

    // A record added gets its own value only.
    table.AppendRecord("new", "com", "", 5);
    // "new" has 3 letters and size 5, giving 3005.
    EXPECT_EQ(table.KeptValue(kCounting, kCount), 3005u);
    EXPECT_EQ(computed, 1);

    // A new version computes all again; new records drop them.
    ++countingVersion;
    computed = 0;
    // The progress total is the record count, 100001 after the append.
    table.PrepareKept(kCounting, [&](std::size_t done, std::size_t total) {
        EXPECT_LE(done, total);
        EXPECT_EQ(total, kCount + 1);
    });
    EXPECT_EQ(computed, static_cast<int>(kCount + 1));
    table.ReplaceContent(NumberedTable(10));
    EXPECT_FALSE(table.KeptReady(kCounting));
    computed = 0;
    // Of ten records, id 9 has 10 letters and size 9, giving 10009; id 10 does not exist.
    EXPECT_EQ(table.KeptValue(kCounting, 9), 10 * 1000 + 9u);
    EXPECT_EQ(computed, 10);
    EXPECT_THROW(table.KeptValue(kCounting, 10), ENorvaleError);
}

TEST(TInsightColumnsTest, NewUserWordsSortAndFilterTheListAgain) {
    TDomainTable table = TableOf({{"qzxqzx", "com", "", 1}, {"shop", "com", "", 2}});
    table.SortOn(kWordsColumn);
    TColumnFilter filter;
    filter.Set(kWordsColumn, ">=1");
    filter.ApplyTo(table);
    EXPECT_THAT(WalkDomains(table), ElementsAre("shop"));

    TDictionary& dictionary = TDictionary::Program();
    // The user words belong to the program-wide dictionary, so the test restores them before it
    // ends.
    const TUserWords saved = dictionary.UserWords();
    dictionary.SetUserWords({{"qzx"}, {}});
    // Makes the table sort and filter again with the new words; qzxqzx now passes ">=1".
    table.ComputedValuesChanged();
    // "qzx qzx" has two words now and sorts after "shop".
    EXPECT_THAT(WalkDomains(table), ElementsAre("shop", "qzxqzx"));
    dictionary.SetUserWords(saved);
    table.ComputedValuesChanged();
    EXPECT_THAT(WalkDomains(table), ElementsAre("shop"));
}

}  // namespace
}  // namespace norvale
