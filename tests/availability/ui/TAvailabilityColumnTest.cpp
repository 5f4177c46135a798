// The Availability column in a grid's model: the kept answer and its age, sorted and
// filtered as text, and redrawn when a check records a new answer.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "app/TDomainTableModel.h"
#include "availability/TAvailabilityBook.h"
#include "domains/TColumnFilter.h"
#include "support/TTempDir.h"

namespace norvale {
namespace {

constexpr std::int64_t kNow = 1797157200;  // 2026-12-13T10:20:00Z

// The book is the program-wide instance, and the model reads it too. SetUp loads it from a
// temporary file and pins its clock, so ages come out fixed.
class AvailabilityColumn : public ::testing::Test {
protected:
    void SetUp() override {
        book.Load(dir.File(TAvailabilityBook::kFileName));
        // With the clock pinned, SHOP.com, recorded 2 * 86400 s earlier, shows "2 d ago", and
        // free.net, 7200 s earlier, shows "2 h ago".
        book.Now = [] { return kNow; };
        table.Open();
        table.AppendRecord("shop", "com", "", 1);
        table.AppendRecord("free", "net", "", 2);
        table.AppendRecord("never", "org", "", 3);
        // Recorded in capitals, it is shown for the row shop.com (see the first expectation), so
        // the lookup ignores case.
        book.Record("SHOP.com", {{TAvailability::Registered, "status: active"}, kNow - 2 * 86400});
        book.Record("free.net", {{TAvailability::Available, ""}, kNow - 7200});
    }
    // The instance is shared, so its entries and pinned clock are cleared here, or they would
    // carry into later tests.
    void TearDown() override {
        book.Clear();
        book.Now = nullptr;
    }

    // Column 1 is the Availability column of the two the tests give the model. Each row's display
    // text is read in view order.
    QStringList Column(const TDomainTableModel& model) const {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.data(model.index(row, 1)).toString();
        return shown;
    }

    test::TTempDir dir;
    TAvailabilityBook& book = TAvailabilityBook::Program();
    TDomainTable table;
};

TEST_F(AvailabilityColumn, ShowsTheAnswerAndItsAgeAndSortsAsText) {
    TDomainTableModel model(table, {{kDomainColumn, ""}, {kAvailabilityColumn, ""}});
    // While it lives, the tester checks that the model keeps Qt's model rules.
    QAbstractItemModelTester tester(&model);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Availability");
    // never.org has no entry, so its cell is empty.
    EXPECT_EQ(Column(model), (QStringList{"registered, 2 d ago", "available, 2 h ago", ""}));

    table.SortOn(kAvailabilityColumn);
    // The sort is on the shown text, so the empty cell comes first and "available" comes before
    // "registered".
    EXPECT_EQ(Column(model), (QStringList{"", "available, 2 h ago", "registered, 2 d ago"}));
}

TEST_F(AvailabilityColumn, AFilterFollowsANewAnswerOnceTheTablesAreTold) {
    TDomainTableModel model(table, {{kDomainColumn, ""}, {kAvailabilityColumn, ""}});
    const std::optional<TColumnCondition> condition =
        TColumnCondition::Parse(kAvailabilityColumn, "avail*");
    ASSERT_TRUE(condition);
    table.SetFilter([&](const TDomainTable& t, TDomainTable::TRecordId id) {
        return condition->Matches(t, id);
    });
    EXPECT_EQ(Column(model), (QStringList{"available, 2 h ago"}));

    // Recording alone does not refilter. ComputedValuesChanged makes the table evaluate the filter
    // again, and never.org then appears.
    book.Record("never.org", {{TAvailability::Available, ""}, kNow});
    table.ComputedValuesChanged();
    EXPECT_EQ(model.rowCount(), 2);
    // never.org keeps its place after free.net, in table order.
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "never");
    EXPECT_EQ(Column(model), (QStringList{"available, 2 h ago", "available, just now"}));
}

}  // namespace
}  // namespace norvale
