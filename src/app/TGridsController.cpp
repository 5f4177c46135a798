/*
 * Builds the three grids on the main window's tabs over the session's match, full and draft
 * tables. It wires their signals to handlers run through RunCommand with the main window as
 * parent, and it owns the "Add to drafts" popup shared by the match and full grids. Header clicks
 * sort the match and full tables through the table itself; the draft grid sorts only its display.
 * The shown optional columns are stored per grid under kWindowKey, widths and grouping go through
 * TWindowState, and the skin is stored as the position of the checked menu item. A watcher on the
 * user words file and its folder calls RefreshUserWords, which waits while a long run is going.
 */
#include "app/TGridsController.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "app/TDomainGrid.h"
#include "app/TGridNavigator.h"
#include "app/TMainShell.h"
#include "app/TSkins.h"
#include "session/TSession.h"
#include "util/TRegistry.h"
#include "util/TWindowState.h"
#include "util/qt/TQtText.h"
#include "util/ui/TPrompts.h"

namespace norvale {

namespace {
// Each grid's columns: the column, its caption there (empty: the column's title), its
// design width (0: the header's default) and whether the user may hide it. The insight
// columns follow the record's own, hidden until shown.
void AddInsightColumns(TColumnList& columns) {
    columns.push_back({kWordsColumn, "", 50, true});
    columns.push_back({kSplitColumn, "", 200, true});
    columns.push_back({kShapeColumn, "", 110, true});
    columns.push_back({kScoreColumn, "", 50, true});
}
// Gives nine columns: the four base ones, the four insight columns, then availability, which may
// be hidden.
TColumnList MatchColumns() {
    TColumnList columns{{kDomainColumn, "Domain name", 350},
                        {kExtensionColumn, "Extension", 88},
                        {kDateColumn, "Exp.Date", 110},
                        {kSizeColumn, "Size", 80}};
    AddInsightColumns(columns);
    columns.push_back({kAvailabilityColumn, "", 150, true});
    return columns;
}
// Differs from the match columns in the date caption and in Size width 0, which means the header's
// default.
TColumnList FullColumns() {
    TColumnList columns{{kDomainColumn, "Domain name", 350},
                        {kExtensionColumn, "Extension", 88},
                        {kDateColumn, "Expirion Date", 110},
                        {kSizeColumn, "Size", 0}};
    AddInsightColumns(columns);
    columns.push_back({kAvailabilityColumn, "", 150, true});
    return columns;
}
// The domain column is narrower here (252) than in the other two grids.
TColumnList DraftColumns() {
    TColumnList columns{{kDomainColumn, "Domain name", 252},
                        {kExtensionColumn, "Extension", 88},
                        {kDateColumn, "Exp.Date", 110},
                        {kSizeColumn, "Size", 80}};
    AddInsightColumns(columns);
    // The shortlist is what gets checked: its answers show without asking.
    columns.push_back({kAvailabilityColumn, "", 150, false});
    return columns;
}

// Where the grids' shown columns are remembered: one text value per grid, named after
// its view, listing the optional columns it shows.
constexpr const char* kWindowKey = "Software\\Norvale\\Window";

// A header click toggles the direction of the sorted column (no order given); the
// header menu names the direction.
void SortByColumn(TDomainGrid* grid, int column, std::optional<TSortOrder> order = {}) {
    // Indexes outside the grid's columns, such as -1, are ignored.
    if (column < 0 || column >= grid->ColumnCount())
        return;
    const TColumn& shown = grid->Columns()[static_cast<std::size_t>(column)].Column;
    // AskForValues comes before the sort, so whatever values it makes ready are in place when the
    // table compares rows.
    grid->AskForValues(shown);
    {
        // The hourglass covers only the sort and the cursor move, not the indicator update.
        const THourglass hourglass;
        TDomainTable& table = grid->Table();
        if (order)
            table.SortOn(shown, *order);
        else
            table.ToggleSortOn(shown);
        // After a sort, the cursor goes back to the first row.
        table.First();
    }
    // The header's sort arrow is matched to the order the table now has.
    grid->SyncSortIndicator();
}
}  // namespace

TGridsController::TGridsController(TSession& session, TMainShell& shell)
    : QObject(shell.window), session_(session), shell_(shell) {
    // The grids differ in table, column set, options and tab; only the match grid has a group-by
    // box.
    grid1 = new TDomainGrid(session_.kbmMain(), MatchColumns(),
                            {.draft = false,
                             .groupByBox = true,
                             .stretchColumns = true,
                             .viewName = QStringLiteral("grid1DBTableView1"),
                             .emptyHint = {}},
                            shell_.TabSheet1);
    grid1->setObjectName(QStringLiteral("grid1"));
    cxGrid1 = new TDomainGrid(
        session_.kbmMemTable1(), FullColumns(),
        {.draft = false,
         .groupByBox = false,
         .stretchColumns = true,
         .viewName = QStringLiteral("cxGridDBTableView1"),
         .emptyHint = QStringLiteral("The full list is empty.\n\nTo get the list of deleting "
                                     "domains, click Update Domains (F5), or import a list you "
                                     "have with File > Import List... (Ctrl+I).")},
        shell_.TabSheet2);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid2 = new TDomainGrid(session_.kbmDraft(), DraftColumns(),
                              {.draft = true,
                               .groupByBox = false,
                               .stretchColumns = true,
                               .viewName = QStringLiteral("cxGridDBTableView2"),
                               .emptyHint = {}},
                              shell_.TabSheet3);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    for (TDomainGrid* grid : {grid1.data(), cxGrid1.data(), cxGrid2.data()}) {
        TDomainTable* table = &grid->Table();
        // Each grid's lambda captures its own table, so PrepareValues always works on the table
        // behind the grid that asked.
        grid->NeedsValues = [this, table, parent = shell_.window](const TColumn& column) {
            RunCommand(parent, [&] { PrepareValues(*table, column); });
        };
        // Any change in one grid's shown columns stores the lists of all three grids.
        connect(grid, &TDomainGrid::columnsShownChanged, this, [this, parent = shell_.window] {
            RunCommand(parent, [this] { StoreShownColumns(); });
        });
    }
    shell_.TabSheet1->layout()->addWidget(grid1);
    shell_.TabSheet2->layout()->addWidget(cxGrid1);
    shell_.TabSheet3->layout()->addWidget(cxGrid2);

    QWidget* parent = shell_.window;
    // Turns a member function pointer into a slot that forwards the signal's arguments to it
    // inside RunCommand; for example, headerClicked(int) becomes (this->*handler)(column).
    const auto guarded = [this, parent](auto handler) {
        return [this, parent, handler](auto... args) {
            RunCommand(parent, [&] { (this->*handler)(args...); });
        };
    };
    connect(grid1, &TDomainGrid::headerClicked, this,
            guarded(&TGridsController::grid1DBTableView1ColumnHeaderClick));
    connect(cxGrid1, &TDomainGrid::headerClicked, this,
            guarded(&TGridsController::cxGridDBTableView1ColumnHeaderClick));
    connect(cxGrid2, &TDomainGrid::headerClicked, this,
            guarded(&TGridsController::cxGridDBTableView2ColumnHeaderClick));
    // Only the match and full grids sort their tables from the header menu.
    for (TDomainGrid* grid : {grid1.data(), cxGrid1.data()}) {
        connect(grid, &TDomainGrid::sortRequested, this,
                [parent, grid](int column, TSortOrder order) {
                    RunCommand(parent, [&] { SortByColumn(grid, column, order); });
                });
    }
    connect(grid1, &TDomainGrid::filterChanged, this,
            guarded(&TGridsController::grid1DBTableView1DataControllerFilterChanged));
    connect(cxGrid1, &TDomainGrid::filterChanged, this,
            guarded(&TGridsController::cxGridDBTableView1DataControllerFilterChanged));
    // The draft grid shares the match grid's filter-changed handler.
    connect(cxGrid2, &TDomainGrid::filterChanged, this,
            guarded(&TGridsController::grid1DBTableView1DataControllerFilterChanged));
    // Passes deleteRequested's argument on as DeleteCurrentDraft's ask flag.
    connect(cxGrid2, &TDomainGrid::deleteRequested, this,
            guarded(&TGridsController::DeleteCurrentDraft));

    connect(shell_.FindInGrid, &QAction::triggered, this, [this] {
        // Tabs with no grid make Find do nothing.
        if (TDomainGrid* grid = GridForTab(shell_.ActiveTab()))
            grid->FocusFilterRow();
    });
    shell_.FindInGrid->setEnabled(true);
    shell_.ListCommands.Add(shell_.FindInGrid);

    // One menu serves both list grids; its action works on whichever tab is active.
    PopupMenu2 = new QMenu(shell_.window);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* Addtodrafts1 = PopupMenu2->addAction(QStringLiteral("&Add to drafts"));
    Addtodrafts1->setObjectName(QStringLiteral("Addtodrafts1"));
    connect(Addtodrafts1, &QAction::triggered, this,
            [this, parent] { RunCommand(parent, [this] { Addtodrafts1Click(); }); });
    grid1->SetPopupMenu(PopupMenu2);
    cxGrid1->SetPopupMenu(PopupMenu2);

    shell_.ListCommands.Add(
        {static_cast<QObject*>(Addtodrafts1), static_cast<QObject*>(cxGrid2->DeleteAction),
         static_cast<QObject*>(cxGrid2->Navigator->Button(TGridNavigator::nbDelete))});

    // Keeps the toolbar's own style sheet before any skin clears it; None1Click puts it back.
    tbThemeStyleSheet_ = shell_.TB->styleSheet();
    for (QAction* item : {shell_.SK1, shell_.SK2, shell_.SK3, shell_.SK4}) {
        item->setEnabled(true);
        // Each skin action runs ChangeSk with itself, which reads the skin's index from the
        // action's data.
        connect(item, &QAction::triggered, this,
                [this, parent, item] { RunCommand(parent, [this, item] { ChangeSk(item); }); });
    }
    shell_.None1->setEnabled(true);
    connect(shell_.None1, &QAction::triggered, this,
            [this, parent] { RunCommand(parent, [this] { None1Click(shell_.None1); }); });
}

void TGridsController::Teardown() {
    // A QPointer whose grid is already gone yields null, and deleting null does nothing, so a
    // second Teardown is harmless.
    for (QPointer<TDomainGrid>* grid : {&grid1, &cxGrid1, &cxGrid2}) delete grid->data();
}

TDomainGrid* TGridsController::GridForTab(int tab) const {
    // Any tab other than these three has no grid.
    switch (tab) {
        case kTabMatch:
            return grid1;
        case kTabFull:
            return cxGrid1;
        case kTabDrafts:
            return cxGrid2;
        default:
            return nullptr;
    }
}

void TGridsController::ClearGridFilter(int tab) {
    // A tab without a grid has the filter of its session table cleared directly.
    if (TDomainGrid* grid = GridForTab(tab))
        grid->ClearFilter();
    else
        session_.Lists().ForTab(tab).ClearFilter();
}

void TGridsController::grid1DBTableView1ColumnHeaderClick(int column) {
    SortByColumn(grid1, column);
}
void TGridsController::cxGridDBTableView1ColumnHeaderClick(int column) {
    SortByColumn(cxGrid1, column);
}
// The draft grid sorts its own display; the draft table keeps the order of addition.
void TGridsController::cxGridDBTableView2ColumnHeaderClick(int) {}

void TGridsController::grid1DBTableView1DataControllerFilterChanged() {
    // The count is refreshed only when the shell has set the callback.
    if (shell_.ShowDomainCount)
        shell_.ShowDomainCount();
}
void TGridsController::cxGridDBTableView1DataControllerFilterChanged() {
    if (shell_.ShowDomainCount)
        shell_.ShowDomainCount();
}

void TGridsController::Addtodrafts1Click() {
    AddCurrentToDrafts(shell_.ActiveTab());
}

void TGridsController::AddCurrentToDrafts(int tab) {
    // Only the match and full tabs can add; an empty source table or a missing grid stops it too.
    if (tab != kTabMatch && tab != kTabFull)
        return;
    TDomainGrid* grid = GridForTab(tab);
    TDomainTable& source = session_.Lists().ForTab(tab);
    if (source.RecordCount() == 0 || !grid)
        return;
    std::vector<TDomainTable::TRecordId> ids;
    // Table rows become record ids of the source table before the session adds them.
    for (const std::size_t row : grid->SelectedTableRows()) ids.push_back(source.RecordAtRow(row));
    session_.AddDrafts(source, ids);
}

void TGridsController::DeleteCurrentDraft(bool ask) {
    TDomainTable& drafts = session_.kbmDraft();
    // Ids are collected before asking, so the question names what the selection held; an empty
    // selection asks nothing.
    if (drafts.RecordCount() == 0)
        return;
    std::vector<TDomainTable::TRecordId> ids;
    for (const std::size_t row : cxGrid2->SelectedTableRows())
        ids.push_back(drafts.RecordAtRow(row));
    if (ids.empty())
        return;
    if (ask) {
        QString question;
        // For example, three selected drafts give "Delete the 3 selected drafts?"; declining
        // leaves them all.
        if (ids.size() == 1) {
            std::string name;
            AppendNameWithExtension(drafts.ViewOf(ids.front()), name);
            question = QStringLiteral("Delete the draft %1?").arg(ToQ(name));
        } else {
            question = QStringLiteral("Delete the %1 selected drafts?").arg(ids.size());
        }
        if (!TPrompts::Confirm(shell_.window, question))
            return;
    }
    session_.DeleteDrafts(ids);
}

// ---- the optional columns and the user's words ----

void TGridsController::StartupColumns() {
    TRegistry registry(session_.Store());
    // Without the key, no shown columns are restored, but the words watching below is still set
    // up.
    if (registry.OpenKeyReadOnly(kWindowKey)) {
        for (TDomainGrid* grid : {grid1, cxGrid1, cxGrid2}) {
            // The value's name is the view's object name, such as "grid1DBTableView1"; only string
            // values are applied.
            const std::string name = FromQ(grid->View->objectName());
            TRegDataType type{};
            std::string data;
            if (registry.QueryValue(name, type, data) == kRegOk && type == TRegDataType::String)
                grid->ShowColumns(registry.ReadString(name));
        }
        registry.CloseKey();
    }
    // words.txt is watched where it lives and, for editors that save by renaming a new
    // file over it, through its folder.
    wordsWatcher_ = new QFileSystemWatcher(this);
    const QString words = ToQ(session_.UserWordsPath());
    // The folder is always watched; the file only if it exists now, and RefreshUserWords adds it
    // once it does.
    wordsWatcher_->addPath(QFileInfo(words).absolutePath());
    if (QFileInfo::exists(words))
        wordsWatcher_->addPath(words);
    const auto changed = [this, parent = shell_.window] {
        RunCommand(parent, [this] { RefreshUserWords(); });
    };
    connect(wordsWatcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(wordsWatcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    // Reads the words once at start, without waiting for a change.
    session_.RefreshUserWords();
}

void TGridsController::StoreShownColumns() {
    TRegistry registry(session_.Store());
    // true creates the key when it is missing; each call rewrites the values of all three grids.
    registry.OpenKey(kWindowKey, true);
    for (TDomainGrid* grid : {grid1, cxGrid1, cxGrid2})
        registry.WriteString(FromQ(grid->View->objectName()), grid->ShownColumns());
    registry.CloseKey();
}

void TGridsController::RestoreGridStates(const TWindowState& state) {
    for (TDomainGrid* grid : {grid1, cxGrid1, cxGrid2}) {
        const std::string name = FromQ(grid->View->objectName());
        // Widths are looked up by view name; grids with no stored entry keep theirs.
        if (const auto widths = state.columnWidths.find(name); widths != state.columnWidths.end())
            grid->SetColumnWidths(widths->second);
        const auto group = state.groupColumns.find(name);
        if (group == state.groupColumns.end() || group->second.empty())
            continue;
        // Grouping is restored only when the stored name resolves to a column of this grid that is
        // shown; an empty name means no grouping.
        const TColumn* column = FindColumn(group->second);
        const int index = column ? IndexOfColumn(grid->Columns(), *column) : -1;
        if (index >= 0 && grid->ColumnShown(index))
            grid->GroupBy(index);
    }
}

void TGridsController::StoreGridStates(TWindowState& state) const {
    for (TDomainGrid* grid : {grid1, cxGrid1, cxGrid2}) {
        const std::string name = FromQ(grid->View->objectName());
        state.columnWidths[name] = grid->ColumnWidths();
        // Only grids with a group box store a group; no grouping (-1) is stored as an empty name,
        // which RestoreGridStates skips.
        if (grid->GroupBox) {
            const int group = grid->GroupColumn();
            state.groupColumns[name] =
                group >= 0
                    ? std::string(grid->Columns()[static_cast<std::size_t>(group)].Column.Name)
                    : std::string();
        }
    }
}

void TGridsController::RefreshUserWords() {
    const QString words = ToQ(session_.UserWordsPath());
    // A file that did not exist at start, or that left the watch list, is added again once it
    // exists.
    if (wordsWatcher_ && QFileInfo::exists(words) && !wordsWatcher_->files().contains(words))
        wordsWatcher_->addPath(words);
    // A run is reading the lists; the words are read when the next change is seen.
    if (session_.InLongRun())
        return;
    session_.RefreshUserWords();
}

void TGridsController::PrepareValues(TDomainTable& table, const TColumn& column) {
    // Nothing to do for a column whose values are not kept, are already ready, or while another
    // long run is going.
    if (!column.Source.IsKept() || table.KeptReady(*column.Source.Kept) || session_.InLongRun())
        return;
    QProgressBar* bar = shell_.RzProgressBar1;
    // The long run and the hourglass both last until the method returns.
    const TSession::TLongRun run(session_);
    const THourglass hourglass;
    shell_.RzStatusPane2->setText(QStringLiteral("Analysing names..."));
    bar->setRange(0, 100);
    bar->setValue(0);
    table.PrepareKept(*column.Source.Kept, [bar](std::size_t done, std::size_t total) {
        // Shows percent done; for example, 250 of 1000 gives 25, and a total of 0 shows 100.
        // processEvents keeps the window painting meanwhile.
        bar->setValue(total ? static_cast<int>(done * 100 / total) : 100);
        QCoreApplication::processEvents();
    });
    // The bar and the status text are reset once the values are ready.
    bar->setValue(0);
    shell_.RzStatusPane2->clear();
}

// ---- skins ----

void TGridsController::ChangeSk(QAction* item) {
    // The skin's index comes from the action's data, not from its place in the menu.
    const int position = item->data().toInt();
    // The skin draws the toolbar, so the toolbar's own look steps aside.
    shell_.TB->setStyleSheet(QString());
    // Only an index in 0..kStoreCount-1 changes the window's style sheet; the grids are dressed
    // either way.
    if (position >= 0 && position < TSkins::kStoreCount)
        shell_.window->setStyleSheet(TSkins::StyleSheet(position));
    for (TDomainGrid* grid : {grid1, cxGrid1, cxGrid2}) {
        grid->SetGroupBoxBitmap(TSkins::ToolbarBitmap(position));
        grid->SetSkinned(true);
    }
    item->setChecked(true);
    StoreSkinChoice();
}

void TGridsController::None1Click(QAction* item) {
    // Undoes ChangeSk in reverse: the grids are undressed, the window's style sheet is dropped,
    // and the toolbar gets its own look back last.
    for (TDomainGrid* grid : {grid1, cxGrid1, cxGrid2}) {
        grid->SetGroupBoxBitmap({});
        grid->SetSkinned(false);
    }
    shell_.window->setStyleSheet(QString());
    item->setChecked(true);
    StoreSkinChoice();
    shell_.TB->setStyleSheet(tbThemeStyleSheet_);
}

void TGridsController::StoreSkinChoice() {
    // The index stored is the checked item's place in this list: None1 is 0, SK1 to SK4 are 1 to
    // 4; with nothing checked, nothing is stored.
    const QList<QAction*> items = {shell_.None1, shell_.SK1, shell_.SK2, shell_.SK3, shell_.SK4};
    for (int position = 0; position < items.size(); ++position) {
        if (!items[position]->isChecked())
            continue;
        TRegistry registry(session_.Store());
        TSkins::StoreMenuPosition(registry, position);
        return;
    }
}

void TGridsController::ApplyStoredSkin() {
    TRegistry registry(session_.Store());
    const int position = TSkins::StoredMenuPosition(registry);
    const QList<QAction*> items = {shell_.None1, shell_.SK1, shell_.SK2, shell_.SK3, shell_.SK4};
    // A stored 0 means no skin.
    if (position == 0) {
        None1Click(shell_.None1);
        return;
    }
    try {
        // The item is checked before ChangeSk, which also checks it and stores the choice again.
        items[position]->setChecked(true);
        ChangeSk(items[position]);
    } catch (const std::exception&) {
        // A skin that cannot be applied at start is no reason to hold the window back.
    }
}

void TGridsController::StartupSkins() {
    // At start, applying the skin means applying the stored one.
    ApplyStoredSkin();
}

}  // namespace norvale
