// Apply Rules as a core run: what it builds, in which order, and when it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/TApplyRun.h"
#include "rules/TRuleCells.h"
#include "util/ENorvaleError.h"

namespace norvale {
namespace {

TRule AnyLength(std::string pattern, std::string length = "*") {
    TRuleCells cells{std::move(pattern), {"", "No", "No", std::move(length)}};
    for (int i = 0; i < 10; ++i) cells.subItems.push_back("Yes");
    return RuleFromCells(std::move(cells), true);
}

TDomainTable Full(std::size_t count) {
    TDomainTable t;
    t.Open();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = (i % 2 ? "shop" : "x") + std::to_string(i);
        t.AppendRecord(name, i % 3 ? "com" : "net", "12/31/2026",
                       static_cast<std::int32_t>(name.size()));
    }
    return t;
}

std::vector<std::size_t> Progress(const TDomainTable& full, const TActiveRules& rules) {
    std::vector<std::size_t> seen;
    ApplyRules(full, rules, [&](std::size_t n) { seen.push_back(n); });
    return seen;
}

TEST(ApplyRun, BuildsTheMatchesInTheListsOrderWithEveryField) {
    TDomainTable full;
    full.Open();
    full.AppendRecord("zshop", "com", "01/02/2026", 5);
    full.AppendRecord("other", "com", "01/03/2026", 5);
    full.AppendRecord("ashop", "org", "01/04/2026", 99);  // the size is copied, not recomputed
    full.SortOn(TDomainField::Domain);
    full.MoveTo(1);
    TActiveRules rules;
    rules.BuildActiveRules({AnyLength("*shop")});

    TDomainTable built = ApplyRules(full, rules);
    ASSERT_EQ(built.RecordCount(), 2u);
    EXPECT_EQ(built.RecordOf(built.RecordAtRow(0)),
              (TDomainRecord{"ashop", "org", "01/04/2026", 99}));
    EXPECT_EQ(built.RecordOf(built.RecordAtRow(1)),
              (TDomainRecord{"zshop", "com", "01/02/2026", 5}));
    EXPECT_EQ(full.RecNo(), 1u) << "the walk must not move the list's cursor";
}

TEST(ApplyRun, EmptyListsAndNoRulesBuildNothing) {
    TActiveRules none;
    TActiveRules any;
    any.BuildActiveRules({AnyLength("**")});
    EXPECT_EQ(ApplyRules(Full(0), any).RecordCount(), 0u);
    EXPECT_EQ(ApplyRules(Full(10), none).RecordCount(), 0u);
    EXPECT_EQ(ApplyRules(Full(10), any).RecordCount(), 10u);
}

TEST(ApplyRun, ReportsAfterEveryThreeThousandRecords) {
    TActiveRules any;
    any.BuildActiveRules({AnyLength("**")});
    EXPECT_TRUE(Progress(Full(2999), any).empty());
    EXPECT_EQ(Progress(Full(3000), any), (std::vector<std::size_t>{3000}));
    EXPECT_EQ(Progress(Full(9001), any), (std::vector<std::size_t>{3000, 6000, 9000}));
    EXPECT_EQ(ProcessingRulesText(3000), "Processing rules...3000");
}

TEST(ApplyRun, WalksOnlyWhatTheFilterYields) {
    TDomainTable full = Full(10);
    full.SetFilter([](const TDomainTable& t, TDomainTable::TRecordId id) {
        return t.TextOf(id, TDomainField::Dom) == "net";
    });
    TActiveRules any;
    any.BuildActiveRules({AnyLength("**")});
    EXPECT_EQ(ApplyRules(full, any).RecordCount(), 4u);
}

TEST(ApplyRun, AMalformedLengthEndsTheRunWhenAMatchingNameReachesIt) {
    TDomainTable full = Full(100);
    TActiveRules rules;
    // Only the odd rows (shop...) get past the keyword to the bad length cell.
    rules.BuildActiveRules({AnyLength("x*"), AnyLength("shop*", "=ten")});
    std::size_t reports = 0;
    EXPECT_THROW(ApplyRules(full, rules, [&](std::size_t) { ++reports; }), ENorvaleError);
    EXPECT_EQ(reports, 0u);
}

// Large lists are tested on two cores: the same matches in the same order, the same
// reports, and a matcher error raised from the earliest row that has one, with the rows
// before it reported as one core reports them.
TEST(ApplyRun, LargeListsGiveWhatOneCoreGives) {
    const std::size_t count = 300001;
    TDomainTable full = Full(count);
    TActiveRules rules;
    rules.BuildActiveRules({AnyLength("*7"), AnyLength("x1*", "<=6")});

    std::vector<std::size_t> seen;
    TDomainTable built = ApplyRules(full, rules, [&](std::size_t n) { seen.push_back(n); });
    std::vector<std::size_t> expectedRows;
    for (std::size_t row = 0; row < count; ++row) {
        const auto id = full.RecordAtRow(row);
        if (rules.MatchesRules(full.TextOf(id, TDomainField::Domain),
                               full.TextOf(id, TDomainField::Dom)))
            expectedRows.push_back(row);
    }
    ASSERT_EQ(built.RecordCount(), expectedRows.size());
    for (std::size_t i = 0; i < expectedRows.size(); i += 997)
        EXPECT_EQ(built.RecordOf(built.RecordAtRow(i)),
                  full.RecordOf(full.RecordAtRow(expectedRows[i])));
    EXPECT_EQ(seen.size(), count / kProgressStep);
    EXPECT_EQ(seen.back(), count / kProgressStep * kProgressStep);

    // Only names ending in 9 reach the bad cell; the first is on row 9, the next errors
    // lie in both halves of every chunk.
    TActiveRules failing;
    failing.BuildActiveRules({AnyLength("*9", "=ten")});
    std::size_t reports = 0;
    EXPECT_THROW(ApplyRules(full, failing, [&](std::size_t) { ++reports; }), ENorvaleError);
    EXPECT_EQ(reports, 0u);

    // Two bad rows in the two halves of one chunk: the earlier one is raised.
    TDomainTable late;
    late.Open();
    for (std::size_t i = 0; i < count; ++i)
        late.AppendRecord(i == 200000 || i == 230000 ? "bad" : "fine" + std::to_string(i), "com",
                          "12/31/2026", 4);
    TActiveRules onBad;
    onBad.BuildActiveRules({AnyLength("bad*", "=ten")});
    seen.clear();
    EXPECT_THROW(ApplyRules(late, onBad, [&](std::size_t n) { seen.push_back(n); }), ENorvaleError);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 198000u) << "reports stop at the last step before row 200000";
}

// Wherever in a large list the first bad row lies (a word's or a block's first or last
// row, a progress step), the reports are those of the rows before it, and none later.
TEST(ApplyRun, ALargeListsErrorStopsTheReportsAtItsRow) {
    const std::size_t count = 300001;
    TDomainTable full;
    full.Open();
    for (std::size_t i = 0; i < count; ++i)
        full.AppendRecord("n" + std::to_string(i) + "e", "com", "12/31/2026", 4);
    for (const std::size_t bad : {0, 63, 64, 4095, 4096, 9000, 150001, 300000}) {
        SCOPED_TRACE(bad);
        TActiveRules rules;
        rules.BuildActiveRules(
            {AnyLength("*n" + std::to_string(bad) + "e", "=ten"), AnyLength("*0e")});
        std::vector<std::size_t> seen;
        EXPECT_THROW(ApplyRules(full, rules, [&](std::size_t n) { seen.push_back(n); }),
                     ENorvaleError);
        std::vector<std::size_t> expected;
        for (std::size_t n = kProgressStep; n <= bad; n += kProgressStep) expected.push_back(n);
        EXPECT_EQ(seen, expected);
    }
}

// A progress call that raises (a cancel) leaves the run with the second core stopped;
// the next run is whole.
TEST(ApplyRun, AnErrorFromAProgressCallEndsALargeRun) {
    const TDomainTable full = Full(300001);
    TActiveRules rules;
    rules.BuildActiveRules({AnyLength("*7")});
    std::size_t last = 0;
    EXPECT_THROW(ApplyRules(full, rules,
                            [&](std::size_t n) {
                                last = n;
                                if (n == 150000)
                                    throw ENorvaleError("cancelled");
                            }),
                 ENorvaleError);
    EXPECT_EQ(last, 150000u);
    EXPECT_EQ(ApplyRules(full, rules).RecordCount(), 30000u);
}

}  // namespace
}  // namespace norvale
