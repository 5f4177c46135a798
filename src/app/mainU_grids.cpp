// The list grids, the drafts and the skins on the main window.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/TDomainGrid.h"
#include "app/TGridNavigator.h"
#include "app/TSkins.h"
#include "app/mainU.h"
#include "util/TRegistry.h"
#include "util/qt/TQtText.h"
#include "util/ui/TPrompts.h"

namespace norvale {

namespace {
// Each grid's columns: the column, its caption there (empty: the column's title) and
// its design width (0: the header's default).
TColumnList MatchColumns() {
    // Columns for the match grid, in display order. SortByColumn maps a clicked display index back
    // through this order, so index 2 here sorts on kDateColumn.
    return {{kDomainColumn, "Domain name", 350},
            {kExtensionColumn, "Extension", 88},
            {kDateColumn, "Exp.Date", 110},
            {kSizeColumn, "Size", 80}};
}
// Columns for the full list; the Size width of 0 leaves that column at the header's default width.
TColumnList FullColumns() {
    return {{kDomainColumn, "Domain name", 350},
            {kExtensionColumn, "Extension", 88},
            {kDateColumn, "Expirion Date", 110},
            {kSizeColumn, "Size", 0}};
}
// The same four columns as the match grid, but with a narrower domain column.
TColumnList DraftColumns() {
    return {{kDomainColumn, "Domain name", 252},
            {kExtensionColumn, "Extension", 88},
            {kDateColumn, "Exp.Date", 110},
            {kSizeColumn, "Size", 80}};
}

// The sheet must already have a layout, because its layout pointer is used without a check.
void AddGrid(QWidget* sheet, TDomainGrid* grid) {
    sheet->layout()->addWidget(grid);
}

// The hourglass for the length of a scope, restored however the scope ends.
class THourglass {
public:
    // Pushes the wait cursor onto Qt's override-cursor stack, and the destructor pops one entry,
    // so nested hourglasses unwind in order. Copying is deleted so that no second pop can happen.
    THourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourglass() { QApplication::restoreOverrideCursor(); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};

// Indexes outside the grid's columns, such as a negative one, are ignored. Otherwise the display
// index picks the table column from the grid's column list, the table is sorted on it and moved to
// its first record.
void SortByColumn(TDomainGrid* grid, int column) {
    if (column < 0 || column >= grid->ColumnCount())
        return;
    {
        const THourglass hourglass;
        TDomainTable& table = grid->Table();
        table.SortOn(grid->Columns()[static_cast<std::size_t>(column)].Column);
        table.First();
    }
    // This runs outside the inner scope, so the wait cursor is already restored when the header's
    // sort arrow is updated.
    grid->SyncSortIndicator();
}
}  // namespace

// Builds the grids over the match, full and draft tables and puts each on its tab sheet. Only the
// match grid shows a group-by box, and only the draft grid keeps its design widths instead of
// stretching.
void TfrmMain::WireGrids() {
    grid1 = new TDomainGrid(kbmMain(), MatchColumns(),
                            {.draft = false,
                             .groupByBox = true,
                             .stretchColumns = true,
                             .viewName = QStringLiteral("grid1DBTableView1")},
                            TabSheet1);
    grid1->setObjectName(QStringLiteral("grid1"));
    cxGrid1 = new TDomainGrid(kbmMemTable1(), FullColumns(),
                              {.draft = false,
                               .groupByBox = false,
                               .stretchColumns = true,
                               .viewName = QStringLiteral("cxGridDBTableView1")},
                              TabSheet2);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid2 = new TDomainGrid(kbmDraft(), DraftColumns(),
                              {.draft = true,
                               .groupByBox = false,
                               .stretchColumns = false,
                               .viewName = QStringLiteral("cxGridDBTableView2")},
                              TabSheet3);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    AddGrid(TabSheet1, grid1);
    AddGrid(TabSheet2, cxGrid1);
    AddGrid(TabSheet3, cxGrid2);

    // Turns a member-function pointer into a slot that passes whatever arguments the signal
    // carries, such as the column index of headerClicked, to that member inside RunCommand.
    const auto guarded = [this](auto handler) {
        return
            [this, handler](auto... args) { RunCommand(this, [&] { (this->*handler)(args...); }); };
    };
    connect(grid1, &TDomainGrid::headerClicked, this,
            guarded(&TfrmMain::grid1DBTableView1ColumnHeaderClick));
    connect(cxGrid1, &TDomainGrid::headerClicked, this,
            guarded(&TfrmMain::cxGridDBTableView1ColumnHeaderClick));
    connect(cxGrid2, &TDomainGrid::headerClicked, this,
            guarded(&TfrmMain::cxGridDBTableView2ColumnHeaderClick));
    connect(grid1, &TDomainGrid::filterChanged, this,
            guarded(&TfrmMain::grid1DBTableView1DataControllerFilterChanged));
    connect(cxGrid1, &TDomainGrid::filterChanged, this,
            guarded(&TfrmMain::cxGridDBTableView1DataControllerFilterChanged));
    // The draft grid shares the match grid's filter-changed handler.
    connect(cxGrid2, &TDomainGrid::filterChanged, this,
            guarded(&TfrmMain::grid1DBTableView1DataControllerFilterChanged));
    connect(cxGrid2, &TDomainGrid::deleteRequested, this, guarded(&TfrmMain::DeleteCurrentDraft));

    // One popup serves both the match grid and the full grid; its single action adds the current
    // row of the active tab to the drafts.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Addtodrafts1 = PopupMenu2->addAction(QStringLiteral("Add to drafts"));
    Addtodrafts1->setObjectName(QStringLiteral("Addtodrafts1"));
    connect(Addtodrafts1, &QAction::triggered, this,
            [this] { RunCommand(this, [this] { Addtodrafts1Click(); }); });
    grid1->SetPopupMenu(PopupMenu2);
    cxGrid1->SetPopupMenu(PopupMenu2);

    // Every post to the draft table writes the draft list. The teardown clears this hook because
    // it captures the window.
    kbmDraft().AfterPost = [this](TDomainTable&) { kbmDraftAfterPost(); };

    // These three commands change the draft list, so they are registered along with the other list
    // commands.
    RegisterListCommand(Addtodrafts1);
    RegisterListCommand(cxGrid2->DeleteAction);
    RegisterListCommand(cxGrid2->Navigator->Button(TGridNavigator::nbDelete));

    // The toolbar's own style sheet is kept here, because ChangeSk clears it and None1Click puts
    // it back.
    TBThemeStyleSheet = TB->styleSheet();
    for (QAction* item : {SK1, SK2, SK3, SK4}) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this,
                [this, item] { RunCommand(this, [this, item] { ChangeSk(item); }); });
    }
    None1->setEnabled(true);
    connect(None1, &QAction::triggered, this,
            [this] { RunCommand(this, [this] { None1Click(None1); }); });
}

// Deletes the three grids and sets each pointer to nullptr, so code running after teardown finds
// nullptr and not a freed grid.
TfrmMain::TGridsTeardown::~TGridsTeardown() {
    for (TDomainGrid** grid : {&owner->grid1, &owner->cxGrid1, &owner->cxGrid2}) {
        delete *grid;
        *grid = nullptr;
    }
    if (owner->Lists)
        owner->kbmDraft().AfterPost = nullptr;
}

// Maps a tab index to its grid; any index other than the three tabs gives nullptr.
TDomainGrid* TfrmMain::GridForTab(int tab) const {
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

// When the tab has no grid, the filter is cleared directly on the tab's table.
void TfrmMain::ClearGridFilter(int tab) {
    if (TDomainGrid* grid = GridForTab(tab))
        grid->ClearFilter();
    else
        Lists->ForTab(tab).ClearFilter();
}

void TfrmMain::grid1DBTableView1ColumnHeaderClick(int column) {
    SortByColumn(grid1, column);
}
void TfrmMain::cxGridDBTableView1ColumnHeaderClick(int column) {
    SortByColumn(cxGrid1, column);
}
// The draft grid sorts its own display; the draft table keeps the order of addition.
void TfrmMain::cxGridDBTableView2ColumnHeaderClick(int) {}

void TfrmMain::grid1DBTableView1DataControllerFilterChanged() {
    ShowDomainCount();
}
void TfrmMain::cxGridDBTableView1DataControllerFilterChanged() {
    ShowDomainCount();
}

void TfrmMain::Addtodrafts1Click() {
    AddCurrentToDrafts(ActiveTab());
}

// Copies the current record of the match list or the full list into a new draft. Any other tab,
// including the drafts tab, an empty source table or a focused group row does nothing. Post then
// fires the draft table's AfterPost hook, which writes the draft list.
void TfrmMain::AddCurrentToDrafts(int tab) {
    if (tab != kTabMatch && tab != kTabFull)
        return;
    TDomainGrid* grid = GridForTab(tab);
    TDomainTable& source = Lists->ForTab(tab);
    if (source.RecordCount() == 0)
        return;
    // A group row stands for many records, not for the current one.
    if (grid && grid->GroupRowFocused())
        return;
    TDomainTable& drafts = kbmDraft();
    drafts.Append();
    drafts.SetText(TDomainField::Domain, source.Text(TDomainField::Domain));
    drafts.SetText(TDomainField::ExDate, source.Text(TDomainField::ExDate));
    drafts.SetText(TDomainField::Dom, source.Text(TDomainField::Dom));
    drafts.SetSize(source.Size());
    drafts.Post();
}

void TfrmMain::kbmDraftAfterPost() {
    Lists->SaveDraftList();
}

// On an empty draft table nothing happens, not even the prompt. With ask false, the current draft
// is deleted without asking.
void TfrmMain::DeleteCurrentDraft(bool ask) {
    TDomainTable& drafts = kbmDraft();
    if (drafts.RecordCount() == 0)
        return;
    if (ask && !TPrompts::Confirm(this, QStringLiteral("Delete record?")))
        return;
    drafts.Delete();
    // Written at once, so a deleted draft does not come back at the next start.
    Lists->SaveDraftList();
}

// ---- skins ----

void TfrmMain::ChangeSk(QAction* item) {
    // The skin's index comes from the action's data; a value that does not convert to a number
    // reads as 0.
    const int position = item->data().toInt();
    // The skin draws the toolbar, so the toolbar's own look steps aside.
    TB->setStyleSheet(QString());
    if (position >= 0 && position < TSkins::kStoreCount)
        setStyleSheet(TSkins::StyleSheet(position));
    for (TDomainGrid* grid : {grid1, cxGrid1, cxGrid2})
        grid->SetGroupBoxBitmap(TSkins::ToolbarBitmap(position));
    item->setChecked(true);
    // The action is checked first, because StoreSkinChoice stores whichever action it finds
    // checked.
    StoreSkinChoice();
}

// Removes the skin: no group-box bitmap and no window style sheet, and the toolbar gets back the
// sheet that WireGrids kept. The choice is stored as position 0.
void TfrmMain::None1Click(QAction* item) {
    for (TDomainGrid* grid : {grid1, cxGrid1, cxGrid2}) grid->SetGroupBoxBitmap({});
    setStyleSheet(QString());
    item->setChecked(true);
    StoreSkinChoice();
    TB->setStyleSheet(TBThemeStyleSheet);
}

// The stored position is the index in this list: None1 is 0, SK1 is 1, and so on up to SK4 at 4.
// The first checked action is written. If none is checked, nothing is written and the registry is
// not opened.
void TfrmMain::StoreSkinChoice() {
    const QList<QAction*> items = {None1, SK1, SK2, SK3, SK4};
    for (int position = 0; position < items.size(); ++position) {
        if (!items[position]->isChecked())
            continue;
        TRegistry registry(*Store);
        TSkins::StoreMenuPosition(registry, position);
        return;
    }
}

// Reads the position that StoreSkinChoice wrote and applies it through the same list, so a stored
// 3 checks and applies SK3. Position 0 takes the no-skin path, and an exception while applying a
// skin is swallowed.
void TfrmMain::ApplyStoredSkin() {
    TRegistry registry(*Store);
    const int position = TSkins::StoredMenuPosition(registry);
    const QList<QAction*> items = {None1, SK1, SK2, SK3, SK4};
    if (position == 0) {
        None1Click(None1);
        return;
    }
    try {
        items[position]->setChecked(true);
        ChangeSk(items[position]);
    } catch (const std::exception&) {
        // A skin that cannot be applied at start is no reason to hold the window back.
    }
}

void TfrmMain::StartupSkins() {
    ApplyStoredSkin();
}

}  // namespace norvale
