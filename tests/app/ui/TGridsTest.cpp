/*
 * Tests the domain grids at two levels. The item models and TDomainGrid are checked directly over
 * a TDomainTable under QAbstractItemModelTester, and the whole main window is checked through the
 * TGridsWindow fixture over list files written into an isolated data folder. For the match and
 * full lists, sorting and filtering change the table itself, which Names reads back. The draft
 * grid sorts only its display and leaves the table in insertion order. Prompts are answered by a
 * scripted handler: it records each one in prompts->shown and takes its Yes/No answers from
 * confirmAnswers. Settings stored by a closed window are read back after Restart.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/TDomainGrid.h"
#include "app/TDomainTableModel.h"
#include "app/TDraftTableModel.h"
#include "app/TGridHeader.h"
#include "app/TGridNavigator.h"
#include "app/TGridsController.h"
#include "app/TGroupByBox.h"
#include "app/TGroupedModel.h"
#include "app/mainU.h"
#include "domains/TDomainListFile.h"
#include "insight/TDictionary.h"
#include "output/TExportLines.h"
#include "session/TSession.h"
#include "support/TTempDir.h"
#include "support/qt/TScriptedPrompts.h"
#include "support/qt/TWindowParts.h"
#include "util/TRegistry.h"
#include "util/TSettingsStore.h"

namespace norvale {
namespace {

using test::FindPart;
using test::Part;

using test::TIsolatedHome;
using test::TScriptedPromptsScope;

// Reads the domain field row by row in the table's current order. It therefore reflects both the
// sort and the filter, because RecordCount counts only the records that pass the filter.
std::vector<std::string> Names(const TDomainTable& table) {
    std::vector<std::string> out;
    for (std::size_t row = 0; row < table.RecordCount(); ++row)
        out.emplace_back(table.TextOf(table.RecordAtRow(row), TDomainField::Domain));
    return out;
}

// The two names are added out of order, so a sort still in force after ReplaceContent shows "aa"
// first.
TDomainTable TableOfTwo() {
    TDomainTable table;
    table.Open();
    table.AppendRecord("zz", "com", "", 2);
    table.AppendRecord("aa", "com", "", 2);
    return table;
}

// Loads a saved list into a fresh, unsorted table. The result is the file's stored order, whatever
// sort or filter the window shows.
std::vector<TDomainRecord> FileRecords(const std::string& path) {
    TDomainTable table;
    table.Open();
    TDomainListFile::Load(table, path);
    std::vector<TDomainRecord> out;
    for (std::size_t row = 0; row < table.RecordCount(); ++row)
        out.push_back(table.RecordOf(table.RecordAtRow(row)));
    return out;
}

TEST(TDomainTableModel, PassesTheModelTesterThroughSortFilterAndRefill) {
    TDomainTable table;
    table.Open();
    // The names run from name49 down to name0 against insertion order, so a name sort visibly
    // reorders them. Odd i gives "com" and even i gives "net". Sizes cycle through 4..10.
    for (int i = 0; i < 50; ++i)
        table.AppendRecord("name" + std::to_string(49 - i), i % 2 ? "com" : "net", "1/1/2024",
                           4 + i % 7);
    const TColumnList columns{{kDomainColumn, "Domain name", 350},
                              {kExtensionColumn, "Extension", 88},
                              {kDateColumn, "Exp.Date", 110},
                              {kSizeColumn, "Size", 80}};
    TDomainTableModel model(table, columns);
    // In Fatal mode any breach of the model contract during the later table changes stops the
    // test. Each change below therefore also checks that the model reports its rows correctly.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Exp.Date");

    // The model follows the table's own sort. In string order "name0" comes before "name1" and
    // "name10".
    table.SortOn(TDomainField::Domain);
    EXPECT_EQ(model.index(0, 0).data().toString(), "name0");
    EXPECT_EQ(model.index(0, 3).data().toInt(), table.SizeOf(table.RecordAtRow(0)));
    // Keeps the 25 odd-i records, whose extension is "com".
    table.SetFilter([](const TDomainTable& t, TDomainTable::TRecordId id) {
        return t.TextOf(id, TDomainField::Dom) == "com";
    });
    EXPECT_EQ(model.rowCount(), 25);
    EXPECT_EQ(model.index(0, 1).data().toString(), "com");
    // Deleting at row 3 of the filtered table removes one "com" record, leaving 24.
    table.MoveTo(3);
    table.Delete();
    EXPECT_EQ(model.rowCount(), 24);
    TDomainTable fresh;
    fresh.Open();
    fresh.AppendRecord("zz", "com", "", 2);
    fresh.AppendRecord("aa", "com", "", 2);
    // The replacement table is unsorted ("zz" then "aa"). The model shows "aa" first, so the name
    // sort is reapplied to the new content.
    table.ReplaceContent(std::move(fresh));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), "aa");  // the sort stays in force
    table.Close();
    // A closed table reports no rows through the model.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(TGroupedModel, GroupsWithCountsAndMapsRowsBothWays) {
    TDomainTable table;
    table.Open();
    table.AppendRecord("a", "net", "", 1);
    table.AppendRecord("b", "COM", "", 1);
    table.AppendRecord("c", "com", "", 1);
    table.AppendRecord("d", "org", "", 1);
    const TColumnList columns{{kDomainColumn, "Domain name"},
                              {kExtensionColumn, "Extension"},
                              {kDateColumn, "Exp.Date"},
                              {kSizeColumn, "Size"}};
    // The last argument is the group column: 1 is Extension.
    TGroupedModel model(table, columns, 1);  // by Extension
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 3);  // "COM" and "com" are one value to the filter too
    // "COM" and "com" form one group of two, so there are three groups in all.
    EXPECT_EQ(model.index(0, 0).data().toString(), "Extension: COM  (2)");
    EXPECT_EQ(model.index(2, 0).data().toString(), "Extension: org  (1)");
    const QModelIndex com = model.index(0, 0);
    EXPECT_TRUE(model.IsGroupRow(com));
    // A group row maps to no table row (npos). Its child at 1 is "c", which is table row 2, and
    // IndexOfTableRow maps that row back to the same index.
    EXPECT_EQ(model.TableRow(com), TDomainTable::npos);
    EXPECT_EQ(model.TableRow(model.index(1, 0, com)), 2u);
    EXPECT_EQ(model.IndexOfTableRow(2), model.index(1, 0, com));
    table.MoveTo(0);
    table.Delete();  // "a", the only "net"
    // Removing the only "net" record removes its group as well, so 3 groups become 2.
    EXPECT_EQ(model.rowCount(), 2);
    // Grouping is a view: the table keeps its order of addition.
    EXPECT_EQ(Names(table), (std::vector<std::string>{"b", "c", "d"}));
}

TEST(TDraftTableModel, PassesTheModelTesterThroughSortDeleteAndRefill) {
    TDomainTable table;
    table.Open();
    for (int i = 0; i < 30; ++i)
        table.AppendRecord("name" + std::to_string(29 - i), i % 2 ? "com" : "net", "1/1/2024",
                           4 + i % 7);
    const TColumnList columns{{kDomainColumn, "Domain name", 252},
                              {kExtensionColumn, "Extension", 88},
                              {kDateColumn, "Exp.Date", 110},
                              {kSizeColumn, "Size", 80}};
    TDraftTableModel model(table, columns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 30);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Domain name");

    // Sizes come from 4 + i % 7. A descending sort puts 10 first and 4 last.
    model.sort(3, Qt::DescendingOrder);
    EXPECT_EQ(model.index(0, 3).data().toInt(), 10);
    EXPECT_EQ(model.index(29, 3).data().toInt(), 4);
    model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(model.index(0, 0).data().toString(), "name0");
    // The ascending name sort of the display is applied to the added record too, so "aaa" lands at
    // display row 0.
    table.AppendRecord("aaa", "org", "", 1);
    EXPECT_EQ(model.rowCount(), 31);
    EXPECT_EQ(model.index(0, 0).data().toString(), "aaa");  // the display sort stays
    // MoveTo takes a row of the table, not of the sorted display; the count drops by one either
    // way.
    table.MoveTo(0);
    table.Delete();
    EXPECT_EQ(model.rowCount(), 30);
    table.ReplaceContent(TableOfTwo());
    EXPECT_EQ(model.rowCount(), 2);
    table.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

// Columns computed from the record, as a test adds them: the name's length, and the
// name with its extension reversed.
std::int64_t NameLength(const TDomainRecordView& r) {
    // Counts only the bare name, without its extension: "shopnow" gives 7.
    return static_cast<std::int64_t>(r.Domain.size());
}
// Reverses the name as AppendNameWithExtension writes it, so "shopnow" with "com" gives
// "moc.wonpohs".
void Reversed(const TDomainRecordView& r, std::string& out) {
    std::string name;
    AppendNameWithExtension(r, name);
    out.append(name.rbegin(), name.rend());
}
// The Number sort key orders this column numerically, and the Comparison filter kind makes its
// filter accept conditions such as ">=6" or "3..8".
constexpr TColumn kLength{"length", "Length", ComputedNumber(NameLength), TSortKey::Number,
                          TFilterKind::Comparison};
// No sort key or filter kind is given, so the column sorts and filters as text, with wildcard
// patterns such as "*p*".
constexpr TColumn kReversed{"reversed", "Reversed", ComputedText(Reversed)};

// The empty title for kLength lets the column's own title "Length" show, while "Backwards"
// replaces kReversed's "Reversed". The numbers are the starting section widths; 120 is checked
// later.
TColumnList ColumnsWithComputed() {
    return {{kDomainColumn, "Domain name", 200},
            {kExtensionColumn, "Extension", 88},
            {kDateColumn, "Exp.Date", 110},
            {kSizeColumn, "Size", 80},
            {kLength, {}, 60},
            {kReversed, "Backwards", 120}};
}

TEST(TDomainGridColumns, AComputedColumnShowsSortsFiltersAndGroups) {
    TDomainTable table;
    table.Open();
    for (const TDomainRecord& r : std::vector<TDomainRecord>{{"shopnow", "com", "", 1},
                                                             {"cars", "net", "", 2},
                                                             {"myshop", "org", "", 3},
                                                             {"bo", "com", "", 4},
                                                             {"tenletters", "info", "", 5}})
        table.AppendRecord(r);
    TDomainGrid grid(table, ColumnsWithComputed(),
                     {.draft = false,
                      .groupByBox = true,
                      .stretchColumns = false,
                      .viewName = "computed",
                      .emptyHint = {}});
    grid.resize(800, 400);
    grid.show();
    QAbstractItemModel* model = grid.View->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model->columnCount(), 6);
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), "Length");  // the column's title
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), "Backwards");
    // Row 0 is "shopnow": length 7, reversed "moc.wonpohs".
    EXPECT_EQ(model->index(0, 4).data().toInt(), 7);
    EXPECT_EQ(model->index(0, 5).data().toString(), "moc.wonpohs");
    EXPECT_EQ(model->index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    // The computed number column is right-aligned; the text column gives no alignment at all.
    EXPECT_FALSE(model->index(0, 5).data(Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(grid.Header->sectionSize(5), 120);
    // The placeholder shows examples of the comparison syntax of a Comparison column.
    EXPECT_EQ(grid.Header->FilterEditor(4)->placeholderText(), "<5  >=3  3..8");

    // Sorting goes to the table, as the header-click handler does it.
    table.SortOn(grid.Columns()[4].Column);
    // The sort is applied to the table, then SyncSortIndicator brings the header's arrow in line.
    // The lengths run bo 2, cars 4, myshop 6, shopnow 7, tenletters 10.
    grid.SyncSortIndicator();
    EXPECT_EQ(grid.Header->sortIndicatorSection(), 4);
    EXPECT_EQ(Names(table),
              (std::vector<std::string>{"bo", "cars", "myshop", "shopnow", "tenletters"}));
    EXPECT_EQ(model->index(0, 4).data().toInt(), 2);

    // ">=6" keeps myshop, shopnow and tenletters. "*p*" on the reversed text then drops
    // tenletters, because both conditions must hold, as the panel's "and" says.
    grid.SetColumnFilter(4, ">=6");
    EXPECT_EQ(Names(table), (std::vector<std::string>{"myshop", "shopnow", "tenletters"}));
    grid.SetColumnFilter(5, "*p*");
    EXPECT_EQ(Names(table), (std::vector<std::string>{"myshop", "shopnow"}));
    EXPECT_EQ(grid.FilterPanelText->text(), "Length is at least 6 and Backwards contains \"p\"");
    // The pick list for column 4 applies every condition but its own. "*p*" alone leaves myshop
    // and shopnow, whose lengths 6 and 7 occur once each.
    const auto lengths = grid.PickList(4);  // without its own condition
    ASSERT_TRUE(lengths);
    EXPECT_EQ(*lengths, (TDistinctValues{{"6", 1}, {"7", 1}}));
    grid.ClearFilter();

    // The five distinct lengths are grouped and ordered as numbers, so "Length: 10" comes last and
    // not right after "Length: 2".
    grid.GroupBy(4);
    ASSERT_TRUE(grid.GroupView);
    QAbstractItemModel* groups = grid.GroupView->model();
    ASSERT_EQ(groups->rowCount(), 5);
    EXPECT_EQ(groups->index(0, 0).data().toString(), "Length: 2  (1)");
    EXPECT_EQ(groups->index(4, 0).data().toString(), "Length: 10  (1)");  // as numbers
    // The reversed texts sort as strings, and "gro.pohsym" (myshop) starts with the lowest letter.
    grid.GroupBy(5);
    EXPECT_EQ(grid.GroupView->model()->index(0, 0).data().toString(), "Backwards: gro.pohsym  (1)");
}

TEST(TDomainGridColumns, TheDraftGridSortsItsDisplayByAComputedColumn) {
    TDomainTable table;
    table.Open();
    for (const char* name : {"ccc", "a", "bbbb", "dd"}) table.AppendRecord(name, "com", "", 1);
    TDomainGrid grid(table, ColumnsWithComputed(),
                     {.draft = true,
                      .groupByBox = false,
                      .stretchColumns = false,
                      .viewName = "drafts",
                      .emptyHint = {}});
    QAbstractItemModel* model = grid.View->model();
    // Lengths 4, 3, 2, 1 give the display bbbb, ccc, dd, a, while the table keeps its insertion
    // order.
    grid.View->sortByColumn(4, Qt::DescendingOrder);
    std::vector<std::string> shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown.push_back(model->index(row, 0).data().toString().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"bbbb", "ccc", "dd", "a"}));
    EXPECT_EQ(Names(table), (std::vector<std::string>{"ccc", "a", "bbbb", "dd"}));
    // "<3" keeps dd (2) and a (1). The descending display sort still puts dd first.
    grid.SetColumnFilter(4, "<3");
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), "dd");
}

// A window over lists written beforehand into an isolated data folder.
class TGridsWindow : public ::testing::Test {
protected:
    void WriteFullList(const std::vector<TDomainRecord>& records) {
        WriteList("dlist.dat", records);
    }
    void WriteMatchList(const std::vector<TDomainRecord>& records) {
        WriteList("mlist.dat", records);
    }
    // The data folder is created first because the isolated home does not have it yet. Writing
    // through TDomainListFile::Save gives the window a file in the format it loads.
    void WriteList(const char* file, const std::vector<TDomainRecord>& records) {
        std::filesystem::create_directories(home.DataFolder());
        TDomainTable table;
        table.Open();
        for (const auto& r : records) table.AppendRecord(r);
        TDomainListFile::Save(table, home.DataFolder() + file);
    }
    // Processing events after show lets queued work such as layout finish before a test reads
    // sizes or state.
    void Start() {
        window = std::make_unique<TfrmMain>(TMainOptions{home.DataFolder(), home.SettingsFile()});
        window->show();
        QApplication::processEvents();
    }
    // The old window is destroyed before the new one is built, so the new one starts from the data
    // folder and settings as the old one left them.
    void Restart() {
        window.reset();
        Start();
    }
    // Clicks the middle of the section, halfway down the part above the filter row. The click hits
    // the title and not a filter editor.
    void ClickHeader(TDomainGrid* grid, int column) {
        TGridHeader* header = grid->Header;
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        (header->height() - header->FilterRowHeight()) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Uses the active view, which is the group view while the grid is grouped. The grid turns the
    // view's current row into the table's current record.
    void Focus(TDomainGrid* grid, int row) {
        QAbstractItemView* view = grid->ActiveView();
        view->setCurrentIndex(view->model()->index(row, 0));
    }
    // The status pane is looked up by the object name "RzStatusPane1", as it stands.
    std::string Status() const {
        return Part<QLabel>(*window, "RzStatusPane1")->text().toStdString();
    }
    std::string DraftFile() const { return home.DataFolder() + "draft.dat"; }

    // Five records with distinct sizes and dates spread over three years. "com" appears twice,
    // which tests equal sort keys and a group of two.
    static std::vector<TDomainRecord> Sample() {
        return {{"shopnow", "com", "12/01/2024", 7},
                {"cars", "net", "02/11/2024", 4},
                {"myshop", "org", "10/05/2023", 6},
                {"bo", "com", "01/30/2025", 2},
                {"tenletters", "info", "11/11/2024", 10}};
    }

    TIsolatedHome home;
    // Holds the scripted prompt handler for the fixture's lifetime, so no dialog waits for a
    // person.
    TScriptedPromptsScope prompts;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(TGridsWindow, GridsSitOnTheirTabsWithCaptionsAndSettings) {
    Start();
    EXPECT_EQ(window->Grids().GridForTab(kTabMatch)->parentWidget(),
              Part<QWidget>(*window, "TabSheet1"));
    EXPECT_EQ(window->Grids().GridForTab(kTabFull)->parentWidget(),
              Part<QWidget>(*window, "TabSheet2"));
    EXPECT_EQ(window->Grids().GridForTab(kTabDrafts)->parentWidget(),
              Part<QWidget>(*window, "TabSheet3"));
    EXPECT_EQ(window->Grids()
                  .GridForTab(kTabFull)
                  ->View->model()
                  ->headerData(2, Qt::Horizontal)
                  .toString(),
              "Expirion Date");
    EXPECT_EQ(window->Grids()
                  .GridForTab(kTabMatch)
                  ->View->model()
                  ->headerData(2, Qt::Horizontal)
                  .toString(),
              "Exp.Date");
    // Every grid stretches its columns over its width in their design proportions
    // (the drafts' name column 252 of 680, the Availability column's 150 included).
    for (int tab : {kTabMatch, kTabFull, kTabDrafts}) {
        Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(tab);
        QApplication::processEvents();
        TDomainGrid* grid = window->Grids().GridForTab(tab);
        int total = 0;
        for (int c = 0; c < grid->ColumnCount(); ++c)
            total += grid->Header->isSectionHidden(c) ? 0 : grid->Header->sectionSize(c);
        // The visible sections together fill the viewport width exactly; hidden sections count as
        // zero.
        EXPECT_EQ(total, grid->View->viewport()->width()) << tab;
    }
    TDomainGrid* drafts = window->Grids().GridForTab(kTabDrafts);
    // The drafts' name column takes 252 of the 680 design units, scaled to the viewport width,
    // with one pixel allowed for rounding.
    EXPECT_NEAR(drafts->Header->sectionSize(0), drafts->View->viewport()->width() * 252 / 680, 1);
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabMatch);
    // Only the match grid has a group-by box, and only the drafts navigator has a delete button.
    EXPECT_TRUE(window->Grids().GridForTab(kTabMatch)->GroupBox);
    EXPECT_FALSE(window->Grids().GridForTab(kTabFull)->GroupBox);
    EXPECT_TRUE(
        window->Grids().GridForTab(kTabDrafts)->Navigator->Button(TGridNavigator::nbDelete));
    EXPECT_FALSE(window->Grids().GridForTab(kTabFull)->Navigator->Button(TGridNavigator::nbDelete));
    for (TDomainGrid* grid :
         {window->Grids().GridForTab(kTabMatch), window->Grids().GridForTab(kTabFull),
          window->Grids().GridForTab(kTabDrafts)}) {
        EXPECT_EQ(grid->View->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(grid->View->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(grid->View->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }
    EXPECT_TRUE(Part<QAction>(*window, "Addtodrafts1")->isEnabled());
}

TEST_F(TGridsWindow, HeaderClicksCycleTheDirectionAndShowTheArrow) {
    WriteFullList(Sample());
    Start();
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
    TDomainGrid* grid = window->Grids().GridForTab(kTabFull);
    constexpr auto up = Qt::AscendingOrder, down = Qt::DescendingOrder;
    struct TCase {
        int column;
        Qt::SortOrder order;
        std::vector<std::string> names;
    };
    // Each click on a column turns its direction round: up, down, up. A new column starts
    // ascending. In both directions shopnow stays before bo, its equal "com".
    const TCase cases[] = {
        {1, up, {"shopnow", "bo", "tenletters", "cars", "myshop"}},    // com com info net org
        {1, down, {"myshop", "cars", "tenletters", "shopnow", "bo"}},  // equal ones keep order
        {1, up, {"shopnow", "bo", "tenletters", "cars", "myshop"}},
        // Dates by the day: 10/05/2023, 02/11/2024, 11/11/2024, 12/01/2024, 01/30/2025.
        {2, up, {"myshop", "cars", "tenletters", "shopnow", "bo"}},
        {2, down, {"bo", "shopnow", "tenletters", "cars", "myshop"}},
        {3, up, {"bo", "cars", "myshop", "shopnow", "tenletters"}},  // sizes: 2 before 10
        {0, up, {"bo", "cars", "myshop", "shopnow", "tenletters"}},
    };
    for (const TCase& c : cases) {
        // The cursor is set to row 3 before each click, so the test can see that the sort moves it
        // back to record 0.
        window->Session().kbmMemTable1().MoveTo(3);
        ClickHeader(grid, c.column);
        EXPECT_EQ(Names(window->Session().kbmMemTable1()), c.names) << c.column;
        EXPECT_EQ(window->Session().kbmMemTable1().RecNo(), 0u) << "cursor to the first record";
        EXPECT_EQ(grid->View->currentIndex().row(), 0);
        EXPECT_EQ(grid->Header->sortIndicatorSection(), c.column);
        EXPECT_EQ(grid->Header->sortIndicatorOrder(), c.order) << c.column;
        // No hourglass is left over once the sort ends.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The header menu names the direction, whatever the sort before.
    for (const char* item : {"SortDescending", "SortDescending", "SortAscending"}) {
        // Menu items set a direction rather than toggle one, so "SortDescending" twice stays
        // descending.
        QMenu menu;
        grid->FillColumnMenu(menu, 3);
        Part<QAction>(menu, item)->trigger();
        const bool descending = std::string(item) == "SortDescending";
        EXPECT_EQ(Names(window->Session().kbmMemTable1()).front(),
                  descending ? "tenletters" : "bo");
        EXPECT_EQ(grid->Header->sortIndicatorOrder(), descending ? down : up);
    }
    // The export follows the direction shown; the file keeps the order of addition.
    ClickHeader(grid, 3);
    // After the menu's ascending sort, the click on column 3 turns it descending. The export
    // therefore runs from size 10 down to 2, while the file on disk keeps Sample's order.
    EXPECT_EQ(window->Session().ExportText(kTabFull, {{kNameColumn}, ','}),
              "tenletters.info\r\nshopnow.com\r\nmyshop.org\r\ncars.net\r\nbo.com\r\n");
    EXPECT_EQ(FileRecords(home.DataFolder() + "dlist.dat"), Sample());
}

// Grouped, a header click sorts the rows inside each group; on the grouping column
// the groups themselves turn round.
TEST_F(TGridsWindow, HeaderClicksWhileGroupedSortInsideTheGroups) {
    WriteMatchList(Sample());
    Start();
    TDomainGrid* grid = window->Grids().GridForTab(kTabMatch);
    // Groups by Extension, giving four groups, one of which holds two records.
    grid->GroupBy(1);
    ASSERT_TRUE(grid->GroupHeader);
    QApplication::processEvents();
    QAbstractItemModel* model = grid->GroupView->model();
    // Each entry is a group's label followed by its records' names in display order.
    const auto groupNames = [model] {
        std::vector<std::string> out;
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            std::string names = model->data(group).toString().toStdString() + ":";
            for (int r = 0; r < model->rowCount(group); ++r)
                names += " " + model->index(r, 0, group).data().toString().toStdString();
            out.push_back(names);
        }
        return out;
    };
    // Uses the same click point as ClickHeader, but on the header of the group view.
    const auto clickGroupHeader = [grid](int column) {
        TGridHeader* header = grid->GroupHeader;
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        (header->height() - header->FilterRowHeight()) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    clickGroupHeader(3);  // size: bo 2 before shopnow 7
    EXPECT_EQ(groupNames(),
              (std::vector<std::string>{
                  "Extension: com  (2): bo shopnow", "Extension: info  (1): tenletters",
                  "Extension: net  (1): cars", "Extension: org  (1): myshop"}));
    EXPECT_EQ(grid->GroupHeader->sortIndicatorSection(), 3);
    // A second click on size turns the order round inside the group: shopnow 7 before bo 2.
    clickGroupHeader(3);
    EXPECT_EQ(groupNames().front(), "Extension: com  (2): shopnow bo");
    EXPECT_EQ(grid->GroupHeader->sortIndicatorOrder(), Qt::DescendingOrder);
    // The first click on the grouping column sorts it ascending and the second turns it
    // descending. The groups themselves then run from org down to com.
    clickGroupHeader(1);
    clickGroupHeader(1);
    EXPECT_EQ(groupNames(),
              (std::vector<std::string>{"Extension: org  (1): myshop", "Extension: net  (1): cars",
                                        "Extension: info  (1): tenletters",
                                        "Extension: com  (2): shopnow bo"}));
}

TEST_F(TGridsWindow, SortSurvivesTheRefillOfItsList) {
    WriteMatchList(Sample());
    Start();
    // Sorts the match list by size before its content is replaced.
    ClickHeader(window->Grids().GridForTab(kTabMatch), 3);
    TDomainTable fresh;
    fresh.Open();
    fresh.AppendRecord("longername", "com", "", 10);
    fresh.AppendRecord("abc", "com", "", 3);
    // The unsorted replacement comes back as abc (3) before longername (10), and the header keeps
    // its arrow on size.
    window->Session().kbmMain().ReplaceContent(std::move(fresh));
    EXPECT_EQ(Names(window->Session().kbmMain()), (std::vector<std::string>{"abc", "longername"}));
    EXPECT_EQ(window->Grids().GridForTab(kTabMatch)->Header->sortIndicatorSection(), 3);
    EXPECT_EQ(window->Grids().GridForTab(kTabMatch)->View->model()->index(0, 0).data().toString(),
              "abc");
}

TEST_F(TGridsWindow, FilterRowFiltersTheTableAndTheStatusPaneFollows) {
    WriteFullList(Sample());
    Start();
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
    TDomainGrid* grid = window->Grids().GridForTab(kTabFull);
    EXPECT_EQ(Status(), "Found 5 domains");
    // The pattern matches without regard to case: "*SHOP*" keeps shopnow and myshop.
    QTest::keyClicks(grid->Header->FilterEditor(0), "*SHOP*");
    EXPECT_EQ(Status(), "Found 2 domains");
    EXPECT_EQ(Names(window->Session().kbmMemTable1()),
              (std::vector<std::string>{"shopnow", "myshop"}));
    EXPECT_FALSE(grid->FilterPanel->isHidden());
    EXPECT_EQ(grid->FilterPanelText->text(), "Domain name contains \"SHOP\"");

    // Added to the name condition, ">6" leaves only shopnow (7); myshop (6) fails it.
    QTest::keyClicks(grid->Header->FilterEditor(3), ">6");
    EXPECT_EQ(Status(), "Found 1 domains");
    // A size text that is no condition is marked and leaves the filter as it was.
    grid->Header->FilterEditor(3)->setText(">x");
    // An unreadable condition sets the editor's "filterError" property and keeps the filter as it
    // was, so one record remains.
    EXPECT_TRUE(grid->Header->FilterEditor(3)->property("filterError").toBool());
    EXPECT_EQ(window->Session().kbmMemTable1().RecordCount(), 1u);

    // The clear button empties the editors, removes the error mark and hides the filter panel.
    QTest::mouseClick(grid->btnClearFilter, Qt::LeftButton);
    EXPECT_EQ(Status(), "Found 5 domains");
    EXPECT_TRUE(grid->FilterPanel->isHidden());
    EXPECT_TRUE(grid->Header->FilterEditor(0)->text().isEmpty());
    EXPECT_FALSE(grid->Header->FilterEditor(3)->property("filterError").toBool());
    // Saving while filtered still writes every record.
    grid->SetColumnFilter(1, "com");
    // The filter narrows only what is shown; the saved file still gets all five records.
    window->Session().Lists().SaveDomainLists();
    EXPECT_EQ(FileRecords(home.DataFolder() + "dlist.dat").size(), 5u);
}

TEST_F(TGridsWindow, ClearGridFilterEmptiesTheEditorsToo) {
    WriteFullList(Sample());
    Start();
    window->Grids().GridForTab(kTabFull)->SetColumnFilter(1, "net");
    ASSERT_EQ(window->Session().kbmMemTable1().RecordCount(), 1u);
    // Takes a tab index: 1 is the full list's tab, the one filtered just before.
    window->Grids().ClearGridFilter(1);
    EXPECT_EQ(window->Session().kbmMemTable1().RecordCount(), 5u);
    EXPECT_FALSE(window->Session().kbmMemTable1().Filtered());
    EXPECT_TRUE(window->Grids().GridForTab(kTabFull)->Header->FilterEditor(1)->text().isEmpty());
    EXPECT_TRUE(window->Grids().GridForTab(kTabFull)->Filter().Empty());
}

TEST_F(TGridsWindow, PickListOffersEachValueWithItsCount) {
    WriteFullList(Sample());
    Start();
    TDomainGrid* grid = window->Grids().GridForTab(kTabFull);
    const auto values = grid->PickList(1);
    ASSERT_TRUE(values);
    // Counts run over the whole list: "com" twice and each other extension once.
    EXPECT_EQ(*values, (TDistinctValues{{"com", 2}, {"info", 1}, {"net", 1}, {"org", 1}}));
}

TEST_F(TGridsWindow, FocusedRowIsTheTablesCurrentRecordBothWays) {
    WriteFullList(Sample());
    Start();
    Part<QTabWidget>(*window, "PageControl1")
        ->setCurrentIndex(1);  // the page buttons need a laid-out grid
    TDomainGrid* grid = window->Grids().GridForTab(kTabFull);
    // A focused view row becomes the table's record, and moving the table moves the view.
    Focus(grid, 2);
    EXPECT_EQ(window->Session().kbmMemTable1().RecNo(), 2u);
    window->Session().kbmMemTable1().MoveTo(4);
    EXPECT_EQ(grid->View->currentIndex().row(), 4);
    struct TCase {
        TGridNavigator::TButton button;
        std::size_t expected;
    };
    // Starting at 4, First goes to 0, Next to 1, Last to 4 and Prior to 3. The page steps stop at
    // the ends of the five-record list, so NextPage gives 4 and PriorPage gives 0.
    const TCase cases[] = {{TGridNavigator::nbFirst, 0},    {TGridNavigator::nbNext, 1},
                           {TGridNavigator::nbLast, 4},     {TGridNavigator::nbPrior, 3},
                           {TGridNavigator::nbNextPage, 4}, {TGridNavigator::nbPriorPage, 0}};
    for (const TCase& c : cases) {
        grid->Navigator->Button(c.button)->click();
        EXPECT_EQ(window->Session().kbmMemTable1().RecNo(), c.expected) << c.button;
        EXPECT_EQ(grid->View->currentIndex().row(), static_cast<int>(c.expected));
    }
    // On the first record the Prior button is disabled.
    EXPECT_FALSE(grid->Navigator->Button(TGridNavigator::nbPrior)->isEnabled());
}

TEST_F(TGridsWindow, AddToDraftsCopiesTheFocusedVisibleRowAndWritesTheFile) {
    WriteFullList(Sample());
    Start();
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
    // The filter keeps shopnow and myshop; visible row 1 is myshop.
    window->Grids().GridForTab(kTabFull)->SetColumnFilter(0, "*shop*");
    Focus(window->Grids().GridForTab(kTabFull), 1);  // "myshop"
    EXPECT_EQ(Status(), "Found 2 domains");
    Part<QAction>(*window, "Addtodrafts1")->trigger();
    // A second trigger adds the same record again; the test expects two copies in the file.
    Part<QAction>(*window, "Addtodrafts1")->trigger();  // no duplicate test
    const TDomainRecord myshop{"myshop", "org", "10/05/2023", 6};
    EXPECT_EQ(FileRecords(DraftFile()), (std::vector<TDomainRecord>{myshop, myshop}));
    EXPECT_EQ(Status(), "Found 2 domains");  // the status pane is not refreshed
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(2);
    EXPECT_EQ(Status(), "Found 2 domains");
    EXPECT_EQ(window->Grids().GridForTab(kTabDrafts)->View->model()->rowCount(), 2);
    // A successful add shows no prompt at all.
    EXPECT_TRUE(prompts->shown.isEmpty());
    Restart();
    // The drafts come back from the file after Restart.
    EXPECT_EQ(window->Session().kbmDraft().RecordCount(), 2u);
}

TEST_F(TGridsWindow, AddToDraftsWithNothingToAddWritesNothing) {
    WriteFullList(Sample());
    Start();
    // Three cases that add nothing: an empty match list, a filter that leaves no rows, and the
    // drafts tab itself.
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(0);  // the match list is empty
    Part<QAction>(*window, "Addtodrafts1")->trigger();
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
    window->Grids().GridForTab(kTabFull)->SetColumnFilter(0, "nothing*");
    Part<QAction>(*window, "Addtodrafts1")->trigger();
    Part<QTabWidget>(*window, "PageControl1")
        ->setCurrentIndex(2);  // the drafts tab adds nothing to itself
    window->Grids().AddCurrentToDrafts(2);
    EXPECT_EQ(window->Session().kbmDraft().RecordCount(), 0u);
    // Since nothing was added, no draft file is written either.
    EXPECT_FALSE(std::filesystem::exists(DraftFile()));
}

TEST_F(TGridsWindow, AFocusedGroupRowAddsNothing) {
    WriteMatchList(Sample());
    Start();
    TDomainGrid* grid = window->Grids().GridForTab(kTabMatch);
    grid->GroupBy(1);
    ASSERT_TRUE(grid->GroupView);
    EXPECT_EQ(grid->ActiveView(), grid->GroupView);
    EXPECT_EQ(grid->GroupView->model()->rowCount(), 4);
    // With a group row current there is no record to add, so the draft list stays empty.
    grid->GroupView->setCurrentIndex(grid->GroupView->model()->index(0, 0));
    EXPECT_TRUE(grid->GroupRowFocused());
    window->Grids().AddCurrentToDrafts(0);
    EXPECT_EQ(window->Session().kbmDraft().RecordCount(), 0u);
    // A record under a group is the table's current record.
    const QModelIndex com = grid->GroupView->model()->index(0, 0);
    // Child 1 of the "com" group is bo, which is record 3 in the table's addition order.
    grid->GroupView->setCurrentIndex(grid->GroupView->model()->index(1, 0, com));
    EXPECT_EQ(window->Session().kbmMain().RecNo(), 3u);  // "bo", the second "com"
    window->Grids().AddCurrentToDrafts(0);
    ASSERT_EQ(window->Session().kbmDraft().RecordCount(), 1u);
    EXPECT_EQ(window->Session().kbmDraft().TextOf(window->Session().kbmDraft().RecordAtRow(0),
                                                  TDomainField::Domain),
              "bo");
    // Ungrouping makes the flat view active again and leaves the table order untouched.
    grid->Ungroup();
    EXPECT_EQ(grid->ActiveView(), grid->View);
    EXPECT_EQ(Names(window->Session().kbmMain()),
              (std::vector<std::string>{"shopnow", "cars", "myshop", "bo", "tenletters"}));
}

TEST_F(TGridsWindow, AFailingDraftWriteIsShownAndTheDraftStaysInMemory) {
    WriteFullList(Sample());
    std::filesystem::create_directories(DraftFile());  // draft.dat cannot be replaced
    Start();
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
    Part<QAction>(*window, "Addtodrafts1")->trigger();
    // The scripted handler records the failed write as one prompt starting with "error: ". The
    // added record stays in kbmDraft.
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("error: ")) << prompts->shown[0].toStdString();
    EXPECT_EQ(window->Session().kbmDraft().RecordCount(), 1u);
}

TEST_F(TGridsWindow, DeletingDraftsRewritesTheFileAndKeyboardDeleteAsks) {
    WriteFullList(Sample());
    Start();
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
    // Adds shopnow, cars and myshop in that order.
    for (int row : {0, 1, 2}) {
        Focus(window->Grids().GridForTab(kTabFull), row);
        Part<QAction>(*window, "Addtodrafts1")->trigger();
    }
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(2);
    TDomainGrid* drafts = window->Grids().GridForTab(kTabDrafts);
    Focus(drafts, 1);  // "cars"
    drafts->View->setFocus();
    // The keyboard Delete asks first; this No leaves all three drafts.
    prompts->confirmAnswers = {false};
    // The window is activated so that the key press reaches the view.
    window->activateWindow();
    QTest::keyClick(drafts->View, Qt::Key_Delete);
    EXPECT_EQ(window->Session().kbmDraft().RecordCount(), 3u);
    prompts->confirmAnswers = {true};
    // The action asks again, which makes two prompts in all. Yes deletes the focused cars.
    drafts->DeleteAction->trigger();
    EXPECT_EQ(prompts->shown.size(), 2);
    EXPECT_EQ(Names(window->Session().kbmDraft()), (std::vector<std::string>{"shopnow", "myshop"}));
    EXPECT_EQ(Status(), "Found 3 domains");  // deleting a draft does not recount
    Focus(drafts, 0);
    // The focused row 0 is shopnow, which is deleted without a question, leaving myshop for
    // Restart to read back.
    drafts->Navigator->Button(TGridNavigator::nbDelete)->click();
    EXPECT_EQ(prompts->shown.size(), 2);  // the navigator's delete does not ask
    Restart();
    EXPECT_EQ(Names(window->Session().kbmDraft()), (std::vector<std::string>{"myshop"}));
}

// Ctrl and Shift clicks pick rows; "Add to drafts" takes them in the grid's order,
// Ctrl+C copies their names, and one question deletes the selected drafts.
TEST_F(TGridsWindow, SelectedRowsAreAddedCopiedAndDeletedTogether) {
    WriteFullList(Sample());
    Start();
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
    TDomainGrid* full = window->Grids().GridForTab(kTabFull);
    ClickHeader(full, 3);  // by size: bo cars myshop shopnow tenletters
    const auto clickRow = [](TDomainGrid* grid, int row, Qt::KeyboardModifiers modifiers) {
        QTableView* view = grid->View;
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
    };
    // A plain click selects tenletters (row 4) and a Ctrl-click adds cars (row 1). The Shift-click
    // extends from cars to shopnow, giving rows 1 to 4.
    clickRow(full, 4, {});
    clickRow(full, 1, Qt::ControlModifier);
    clickRow(full, 3, Qt::ShiftModifier);  // cars to shopnow
    // The table is sorted by size, so the selected table rows equal the display rows.
    EXPECT_EQ(full->SelectedTableRows(), (std::vector<std::size_t>{1, 2, 3, 4}));
    // The copy holds one "name.extension" line per selected row, each ended by CRLF.
    full->CopyAction->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "cars.net\r\nmyshop.org\r\nshopnow.com\r\ntenletters.info\r\n");
    Part<QAction>(*window, "Addtodrafts1")->trigger();
    const std::vector<std::string> added{"cars", "myshop", "shopnow", "tenletters"};
    // The drafts take the rows in the grid's order, and the file holds the same order.
    EXPECT_EQ(Names(window->Session().kbmDraft()), added);
    std::vector<std::string> inFile;
    for (const auto& r : FileRecords(DraftFile())) inFile.push_back(r.Domain);
    EXPECT_EQ(inFile, added);

    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(2);
    TDomainGrid* drafts = window->Grids().GridForTab(kTabDrafts);
    // The drafts keep insertion order, so row 0 is cars. A single selection gets a question that
    // names the draft, and No keeps all four.
    clickRow(drafts, 0, {});
    prompts->confirmAnswers = {false};
    drafts->DeleteAction->trigger();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown.back().toStdString(), "confirm: Delete the draft cars.net?");
    EXPECT_EQ(window->Session().kbmDraft().RecordCount(), 4u);

    // Adds shopnow (row 2) to the selected cars, so the question counts two drafts.
    clickRow(drafts, 2, Qt::ControlModifier);  // cars and shopnow
    prompts->confirmAnswers = {true};
    drafts->DeleteAction->trigger();
    EXPECT_EQ(prompts->shown.back().toStdString(), "confirm: Delete the 2 selected drafts?");
    EXPECT_EQ(Names(window->Session().kbmDraft()),
              (std::vector<std::string>{"myshop", "tenletters"}));

    drafts->View->setFocus();
    // Ctrl+A selects both remaining drafts. The navigator's delete removes them without asking and
    // rewrites the file empty.
    QTest::keyClick(drafts->View, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(drafts->SelectedTableRows().size(), 2u);
    drafts->Navigator->Button(TGridNavigator::nbDelete)->click();  // does not ask
    EXPECT_EQ(prompts->shown.size(), 2);
    EXPECT_EQ(window->Session().kbmDraft().RecordCount(), 0u);
    EXPECT_TRUE(FileRecords(DraftFile()).empty());
}

TEST_F(TGridsWindow, CtrlFPutsTheKeyboardInTheFilterRowOfTheGridInView) {
    WriteFullList(Sample());
    Start();
    for (int tab : {kTabFull, kTabDrafts}) {
        Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(tab);
        TDomainGrid* grid = window->Grids().GridForTab(tab);
        grid->View->setFocus();
        window->activateWindow();
        // Ctrl+F from the grid puts focus in the first filter editor of the grid on the current
        // tab.
        QTest::keyClick(grid->View, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), grid->Header->FilterEditor(0)) << tab;
    }
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabFull);
    window->Grids().GridForTab(kTabFull)->View->setFocus();
    // Sent to the window itself, Ctrl+F still lands in the filter row. The typed text then filters
    // the list down to cars.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "cars");
    EXPECT_EQ(Status(), "Found 1 domains");
}

TEST_F(TGridsWindow, TheWindowComesBackAsItWasLeft) {
    WriteMatchList(Sample());
    Start();
    QSplitter* main = Part<QSplitter>(*window, "MainSplitter");
    QSplitter* upper = Part<QSplitter>(*window, "UpperSplitter");
    window->setGeometry(20, 10, 820, 620);
    QApplication::processEvents();
    // Each splitter's first pane gets a fixed size and the second gets the rest, so the total
    // stays the same.
    main->setSizes({150, main->sizes()[0] + main->sizes()[1] - 150});
    upper->setSizes({300, upper->sizes()[0] + upper->sizes()[1] - 300});
    const QList<int> mainSizes = main->sizes(), upperSizes = upper->sizes();
    window->Grids().GridForTab(kTabMatch)->GroupBy(1);
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabDrafts);
    QApplication::processEvents();
    TDomainGrid* drafts = window->Grids().GridForTab(kTabDrafts);
    drafts->Header->resizeSection(0, 300);  // as the user drags it
    // The ratio is kept rather than the width, because stretched columns are fitted to the width
    // again when the window is rebuilt.
    const double share = double(drafts->Header->sectionSize(0)) / drafts->Header->sectionSize(1);
    // The window is closed before Restart, so its geometry, splitters, tab, grouping and column
    // widths are stored for the new window.
    window->close();
    Restart();

    EXPECT_EQ(window->geometry(), QRect(20, 10, 820, 620));
    EXPECT_EQ(Part<QSplitter>(*window, "MainSplitter")->sizes(), mainSizes);
    EXPECT_EQ(Part<QSplitter>(*window, "UpperSplitter")->sizes(), upperSizes);
    EXPECT_EQ(Part<QTabWidget>(*window, "PageControl1")->currentIndex(), kTabDrafts);
    EXPECT_EQ(window->Grids().GridForTab(kTabMatch)->GroupColumn(), 1);
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabDrafts);
    QApplication::processEvents();
    const TGridHeader* header = window->Grids().GridForTab(kTabDrafts)->Header;
    EXPECT_NEAR(double(header->sectionSize(0)) / header->sectionSize(1), share, 0.05);
    {
        TSettingsStore store(home.SettingsFile());
        TRegValue value;
        // The geometry is stored under the Window subkey and not under its parent key.
        EXPECT_TRUE(store.FindValue("Software\\Norvale\\Window", "Geometry", value));
        EXPECT_FALSE(store.FindValue("Software\\Norvale", "Geometry", value));
    }

    // Maximised, then a place that no screen shows: the window is centred again.
    window->Grids().GridForTab(kTabMatch)->Ungroup();
    // The ungrouped state is stored too, so GroupColumn reads -1 after the restart.
    window->showMaximized();
    QApplication::processEvents();
    window->close();
    Restart();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->Grids().GridForTab(kTabMatch)->GroupColumn(), -1);
    window->close();
    // The window is gone before the store is edited, so the next Start reads the values written
    // here.
    window.reset();
    {
        TSettingsStore store(home.SettingsFile());
        TRegistry registry(store);
        registry.OpenKey("Software\\Norvale\\Window", true);
        // A geometry that no screen shows, not maximised: the window is expected to be placed on
        // the primary screen again.
        registry.WriteString("Geometry", "-5000,-5000,820,620");
        registry.WriteInteger("Maximized", 0);
    }
    Start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window->geometry().center())) << window->geometry().x();
}

TEST_F(TGridsWindow, AnEmptyFullListSaysHowToGetOne) {
    Start();
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabFull);
    QLabel* hint = window->Grids().GridForTab(kTabFull)->EmptyHint;
    ASSERT_TRUE(hint);
    // The hint shows only while the full list has no records. The match grid has none at all,
    // because its rules may rightly match nothing.
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains("Update Domains (F5)"));
    EXPECT_TRUE(hint->text().contains("File > Import List..."));
    EXPECT_FALSE(window->Grids().GridForTab(kTabMatch)->EmptyHint);  // rules may match nothing
    TDomainTable fresh;
    fresh.Open();
    fresh.AppendRecord("abc", "com", "", 3);
    window->Session().kbmMemTable1().ReplaceContent(std::move(fresh));
    EXPECT_FALSE(hint->isVisible());
    // A filter that lets nothing through is no empty list.
    window->Grids().GridForTab(kTabFull)->SetColumnFilter(0, "nothing*");
    // A filter that lets nothing through leaves the hint hidden, because the list itself is not
    // empty.
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(TGridsWindow, DraftGridSortsItsDisplayOnlyAndItsFilterCounts) {
    Start();
    // Drafts are appended straight to kbmDraft, with no file involved.
    for (const auto& r : Sample()) window->Session().kbmDraft().AppendRecord(r);
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(2);
    TDomainGrid* drafts = window->Grids().GridForTab(kTabDrafts);
    // The size click sorts only the drafts' display; the table keeps Sample's order.
    ClickHeader(drafts, 3);
    EXPECT_EQ(drafts->View->model()->index(0, 0).data().toString(), "bo");
    EXPECT_EQ(drafts->View->model()->index(4, 0).data().toString(), "tenletters");
    EXPECT_EQ(Names(window->Session().kbmDraft()),
              (std::vector<std::string>{"shopnow", "cars", "myshop", "bo", "tenletters"}));
    // The focused display row is the table's record whatever the display order.
    Focus(drafts, 0);
    // Display row 0 is bo, which is the table's record 3.
    EXPECT_EQ(window->Session().kbmDraft().RecNo(), 3u);
    // The draft filter changes both the view's row count and the status count.
    drafts->SetColumnFilter(1, "com");
    EXPECT_EQ(Status(), "Found 2 domains");
    EXPECT_EQ(drafts->View->model()->rowCount(), 2);
}

}  // namespace
}  // namespace norvale

namespace norvale {
namespace {

// The insight columns follow the four of the record in every grid, then Availability.
constexpr int kWords = 4, kSplit = 5, kShape = 6, kScore = 7, kAvailability = 8;

// Six records that differ in length, in the words they hold, and in digits or dashes, so the
// insight columns give different values.
std::vector<TDomainRecord> InsightSample() {
    return {{"bestshoponline", "com", "", 14}, {"xqzvtk", "net", "", 6}, {"shop", "org", "", 4},
            {"shop-24", "com", "", 7},         {"bobo", "com", "", 4},   {"shopnow", "net", "", 7}};
}

// Gives "(none)" when no value is stored, which sets an absent entry apart from a stored empty
// list.
std::string StoredColumns(const std::string& settingsFile, const char* grid) {
    TSettingsStore store(settingsFile);
    TRegValue value;
    if (!store.FindValue("Software\\Norvale\\Window", grid, value))
        return "(none)";
    return value.data;
}

// Opened with binary and trunc, so the file holds exactly the given text.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Fills the header menu for column 0 and finds the show/hide toggle by the object name
// "ShowColumn_" plus the column's key.
QAction* ColumnToggle(TDomainGrid* grid, QMenu& menu, const char* column) {
    grid->FillColumnMenu(menu, 0);
    return menu.findChild<QAction*>(QStringLiteral("ShowColumn_") + column);
}

TEST_F(TGridsWindow, InsightColumnsAreShownFromTheHeaderMenuAndRemembered) {
    WriteFullList(InsightSample());
    Start();
    for (int tab : {kTabMatch, kTabFull, kTabDrafts}) {
        TDomainGrid* grid = window->Grids().GridForTab(tab);
        ASSERT_EQ(grid->ColumnCount(), 9);
        // The four insight columns start hidden in every grid; Availability shows only in the
        // drafts grid.
        for (int c = kWords; c <= kScore; ++c) EXPECT_TRUE(grid->Header->isSectionHidden(c));
        // The drafts are what gets checked: their answers show from the start.
        EXPECT_EQ(grid->Header->isSectionHidden(kAvailability), tab != kTabDrafts) << tab;
        EXPECT_EQ(grid->View->model()->headerData(kAvailability, Qt::Horizontal).toString(),
                  "Availability");
        EXPECT_EQ(grid->View->model()->headerData(kShape, Qt::Horizontal).toString(), "Shape");
    }
    // Nothing is stored until the user changes a column.
    EXPECT_EQ(StoredColumns(home.SettingsFile(), "cxGridDBTableView1"), "(none)");

    // Shows score, then words, in two separate menus, as a user would.
    TDomainGrid* full = window->Grids().GridForTab(kTabFull);
    {
        QMenu menu;
        QAction* score = ColumnToggle(full, menu, "score");
        ASSERT_TRUE(score);
        EXPECT_FALSE(score->isChecked());
        score->trigger();
    }
    {
        QMenu menu;
        ColumnToggle(full, menu, "words")->trigger();
    }
    EXPECT_FALSE(full->Header->isSectionHidden(kScore));
    EXPECT_FALSE(full->Header->isSectionHidden(kWords));
    EXPECT_TRUE(full->Header->isSectionHidden(kSplit));
    // Shown, the values are there (computed for the whole list at the first ask).
    QApplication::processEvents();
    // The values are computed when events run, after the columns are shown.
    EXPECT_TRUE(window->Session().kbmMemTable1().KeptReady(kNameInsight));
    // Row 2 of the full list is "shop", whose score and its breakdown are checked.
    EXPECT_EQ(full->View->model()->index(2, kScore).data().toInt(), 98);
    EXPECT_EQ(full->View->model()->index(2, kScore).data(Qt::ToolTipRole).toString(),
              "Score 98 = length 30/30 + words 35/35 + no digits or dashes 15/15 + consonant "
              "runs 10/10 + vowels 8/10");
    // The stored list follows column order, not click order: score was shown first but is stored
    // after words. The match grid's entry exists and holds an empty list.
    EXPECT_EQ(StoredColumns(home.SettingsFile(), "cxGridDBTableView1"), "words,score");
    EXPECT_EQ(StoredColumns(home.SettingsFile(), "grid1DBTableView1"), "");

    Restart();
    full = window->Grids().GridForTab(kTabFull);
    EXPECT_FALSE(full->Header->isSectionHidden(kScore));
    EXPECT_TRUE(full->Header->isSectionHidden(kShape));
    EXPECT_TRUE(window->Grids().GridForTab(kTabMatch)->Header->isSectionHidden(kScore));
    QMenu menu;
    // Hiding score again leaves only words in the stored list.
    ColumnToggle(full, menu, "score")->trigger();
    EXPECT_TRUE(full->Header->isSectionHidden(kScore));
    EXPECT_EQ(StoredColumns(home.SettingsFile(), "cxGridDBTableView1"), "words");
}

TEST_F(TGridsWindow, InsightColumnsSortAndFilterTheList) {
    WriteFullList(InsightSample());
    Start();
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
    TDomainGrid* grid = window->Grids().GridForTab(kTabFull);
    // Shows several columns at once from a comma-separated list of keys.
    grid->ShowColumns("words,split,shape,score");
    QApplication::processEvents();
    TDomainTable& table = window->Session().kbmMemTable1();

    // Sorting by score puts xqzvtk first, the lowest score.
    ClickHeader(grid, kScore);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"xqzvtk", "bestshoponline", "bobo", "shop-24",
                                                      "shopnow", "shop"}));
    EXPECT_EQ(grid->Header->sortIndicatorSection(), kScore);
    // By word count, with records of equal count as the sort leaves them.
    ClickHeader(grid, kWords);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"xqzvtk", "bobo", "shop", "shop-24",
                                                      "shopnow", "bestshoponline"}));
    // Row 3 under this sort is shop-24.
    EXPECT_EQ(grid->View->model()->index(3, kSplit).data().toString(), "shop 24");
    EXPECT_EQ(grid->View->model()->index(3, kShape).data().toString(), "CCVC-NN");

    struct TCase {
        int column;
        const char* text;
        std::vector<std::string> names;
    };
    // Each case clears the filter first, so only its own condition is in force.
    const TCase cases[] = {
        {kWords, "<=1", {"xqzvtk", "bobo", "shop", "shop-24"}},
        {kWords, "2..3", {"shopnow", "bestshoponline"}},
        {kScore, "60..100", {"bobo", "shop", "shop-24", "shopnow"}},
        {kSplit, "*shop*", {"shop", "shop-24", "shopnow", "bestshoponline"}},
        {kShape, "CVCV", {"bobo"}},
        {kShape, "*N*", {"shop-24"}},
    };
    for (const TCase& c : cases) {
        grid->ClearFilter();
        QTest::keyClicks(grid->Header->FilterEditor(c.column), c.text);
        EXPECT_EQ(Names(table), c.names) << c.text;
    }
    EXPECT_EQ(grid->FilterPanelText->text(), "Shape contains \"N\"");
    // Hiding a column drops its condition.
    grid->SetColumnShown(kShape, false);
    // Hiding the Shape column removes its condition, so all six records are back and the filter is
    // empty.
    EXPECT_EQ(table.RecordCount(), 6u);
    EXPECT_TRUE(grid->Filter().Empty());
}

TEST_F(TGridsWindow, TheUsersWordsAreReadAtStartAndWhenTheyChange) {
    WriteFullList({{"qzxshop", "com", "", 7}, {"shopnow", "com", "", 7}});
    std::filesystem::create_directories(home.DataFolder());
    // Adds "qzx" as a word of the user's own before the window starts.
    WriteText(home.DataFolder() + "words.txt", "qzx\n");
    Start();
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabFull);
    TDomainGrid* grid = window->Grids().GridForTab(kTabFull);
    grid->ShowColumns("split");
    QAbstractItemModel* model = grid->View->model();
    // Drawn before its values are there, the column is blank and asks for them.
    EXPECT_EQ(model->index(0, kSplit).data().toString(), "");
    // Before events run, the column is blank and the values are not yet ready.
    EXPECT_FALSE(window->Session().kbmMemTable1().KeptReady(kNameInsight));
    QApplication::processEvents();
    EXPECT_TRUE(window->Session().kbmMemTable1().KeptReady(kNameInsight));
    // The user's word splits "qzxshop" just as a known word would.
    EXPECT_EQ(model->index(0, kSplit).data().toString(), "qzx shop");
    EXPECT_EQ(model->index(1, kSplit).data().toString(), "shop now");

    // "* *" keeps only names that were split into more than one word.
    grid->SetColumnFilter(kSplit, "* *");
    ASSERT_EQ(window->Session().kbmMemTable1().RecordCount(), 2u);
    // The new words file changes the splits. After the refresh, the "* *" filter is applied again
    // and nothing passes.
    WriteText(home.DataFolder() + "words.txt", "-now\n-qzx\n# longer now\n");
    window->Grids().RefreshUserWords();
    QApplication::processEvents();
    // The list is filtered again with the new words.
    EXPECT_EQ(Names(window->Session().kbmMemTable1()), (std::vector<std::string>{}));
    // With the filter cleared, the split column is blank for both names.
    grid->ClearFilter();
    QApplication::processEvents();
    EXPECT_EQ(model->index(0, kSplit).data().toString(), "");
    EXPECT_EQ(model->index(1, kSplit).data().toString(), "");
    window.reset();
    // The words of this folder go with it: the next session reads its own.
    TSession other(TSessionPaths{home.Dir().Path() + "other/", home.SettingsFile()});
    // A session over a different folder, which has no words file, ends with no added words in the
    // program's dictionary.
    other.RefreshUserWords();
    EXPECT_TRUE(TDictionary::Program().UserWords().Added.empty());
}

TEST_F(TGridsWindow, TheDraftGridShowsAndSortsInsightColumns) {
    // Writes the draft file directly through WriteList, so the drafts grid starts with these six
    // records.
    WriteList("draft.dat", InsightSample());
    Start();
    TDomainGrid* grid = window->Grids().GridForTab(kTabDrafts);
    grid->ShowColumns("score,words");
    QAbstractItemModel* model = grid->View->model();
    // Sorts only the drafts' display, by score from highest to lowest.
    grid->View->sortByColumn(kScore, Qt::DescendingOrder);
    std::vector<std::string> shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown.push_back(model->index(row, 0).data().toString().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"shop", "shopnow", "shop-24", "bobo",
                                               "bestshoponline", "xqzvtk"}));
    // "shop", first in the display, counts one word.
    EXPECT_EQ(model->index(0, kWords).data().toInt(), 1);
    EXPECT_TRUE(model->index(0, kScore).data(Qt::ToolTipRole).toString().startsWith("Score 98 = "));
    // Showing columns through ShowColumns and sorting the display store nothing for the drafts
    // grid.
    EXPECT_EQ(StoredColumns(home.SettingsFile(), "cxGridDBTableView2"), "(none)");
}

}  // namespace
}  // namespace norvale
