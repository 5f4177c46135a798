#include "app/TGridsController.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/TDomainGrid.h"
#include "app/TGridNavigator.h"
#include "app/TMainShell.h"
#include "app/TSkins.h"
#include "session/TSession.h"
#include "util/TRegistry.h"
#include "util/ui/TPrompts.h"

namespace norvale {

namespace {
// Each grid's columns: the column, its caption there (empty: the column's title) and
// its design width (0: the header's default).
TColumnList MatchColumns() {
    return {{kDomainColumn, "Domain name", 350},
            {kExtensionColumn, "Extension", 88},
            {kDateColumn, "Exp.Date", 110},
            {kSizeColumn, "Size", 80}};
}
TColumnList FullColumns() {
    return {{kDomainColumn, "Domain name", 350},
            {kExtensionColumn, "Extension", 88},
            {kDateColumn, "Expirion Date", 110},
            {kSizeColumn, "Size", 0}};
}
TColumnList DraftColumns() {
    return {{kDomainColumn, "Domain name", 252},
            {kExtensionColumn, "Extension", 88},
            {kDateColumn, "Exp.Date", 110},
            {kSizeColumn, "Size", 80}};
}

void SortByColumn(TDomainGrid* grid, int column) {
    if (column < 0 || column >= grid->ColumnCount())
        return;
    {
        const THourglass hourglass;
        TDomainTable& table = grid->Table();
        table.SortOn(grid->Columns()[static_cast<std::size_t>(column)].Column);
        table.First();
    }
    grid->SyncSortIndicator();
}
}  // namespace

TGridsController::TGridsController(TSession& session, TMainShell& shell)
    : QObject(shell.window), session_(session), shell_(shell) {
    grid1 = new TDomainGrid(session_.kbmMain(), MatchColumns(),
                            {.draft = false,
                             .groupByBox = true,
                             .stretchColumns = true,
                             .viewName = QStringLiteral("grid1DBTableView1")},
                            shell_.TabSheet1);
    grid1->setObjectName(QStringLiteral("grid1"));
    cxGrid1 = new TDomainGrid(session_.kbmMemTable1(), FullColumns(),
                              {.draft = false,
                               .groupByBox = false,
                               .stretchColumns = true,
                               .viewName = QStringLiteral("cxGridDBTableView1")},
                              shell_.TabSheet2);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid2 = new TDomainGrid(session_.kbmDraft(), DraftColumns(),
                              {.draft = true,
                               .groupByBox = false,
                               .stretchColumns = false,
                               .viewName = QStringLiteral("cxGridDBTableView2")},
                              shell_.TabSheet3);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    shell_.TabSheet1->layout()->addWidget(grid1);
    shell_.TabSheet2->layout()->addWidget(cxGrid1);
    shell_.TabSheet3->layout()->addWidget(cxGrid2);

    QWidget* parent = shell_.window;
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
    connect(grid1, &TDomainGrid::filterChanged, this,
            guarded(&TGridsController::grid1DBTableView1DataControllerFilterChanged));
    connect(cxGrid1, &TDomainGrid::filterChanged, this,
            guarded(&TGridsController::cxGridDBTableView1DataControllerFilterChanged));
    // The draft grid shares the match grid's filter-changed handler.
    connect(cxGrid2, &TDomainGrid::filterChanged, this,
            guarded(&TGridsController::grid1DBTableView1DataControllerFilterChanged));
    connect(cxGrid2, &TDomainGrid::deleteRequested, this,
            guarded(&TGridsController::DeleteCurrentDraft));

    PopupMenu2 = new QMenu(shell_.window);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* Addtodrafts1 = PopupMenu2->addAction(QStringLiteral("Add to drafts"));
    Addtodrafts1->setObjectName(QStringLiteral("Addtodrafts1"));
    connect(Addtodrafts1, &QAction::triggered, this,
            [this, parent] { RunCommand(parent, [this] { Addtodrafts1Click(); }); });
    grid1->SetPopupMenu(PopupMenu2);
    cxGrid1->SetPopupMenu(PopupMenu2);

    shell_.ListCommands.Add(
        {static_cast<QObject*>(Addtodrafts1), static_cast<QObject*>(cxGrid2->DeleteAction),
         static_cast<QObject*>(cxGrid2->Navigator->Button(TGridNavigator::nbDelete))});

    tbThemeStyleSheet_ = shell_.TB->styleSheet();
    for (QAction* item : {shell_.SK1, shell_.SK2, shell_.SK3, shell_.SK4}) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this,
                [this, parent, item] { RunCommand(parent, [this, item] { ChangeSk(item); }); });
    }
    shell_.None1->setEnabled(true);
    connect(shell_.None1, &QAction::triggered, this,
            [this, parent] { RunCommand(parent, [this] { None1Click(shell_.None1); }); });
}

void TGridsController::Teardown() {
    for (QPointer<TDomainGrid>* grid : {&grid1, &cxGrid1, &cxGrid2}) delete grid->data();
}

TDomainGrid* TGridsController::GridForTab(int tab) const {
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
    if (tab != kTabMatch && tab != kTabFull)
        return;
    TDomainGrid* grid = GridForTab(tab);
    TDomainTable& source = session_.Lists().ForTab(tab);
    if (source.RecordCount() == 0)
        return;
    // A group row stands for many records, not for the current one.
    if (grid && grid->GroupRowFocused())
        return;
    TDomainTable& drafts = session_.kbmDraft();
    // Posted as the grid's own editor posts, so the draft grid follows it; the session
    // writes draft.dat on every post.
    drafts.Append();
    drafts.SetText(TDomainField::Domain, source.Text(TDomainField::Domain));
    drafts.SetText(TDomainField::ExDate, source.Text(TDomainField::ExDate));
    drafts.SetText(TDomainField::Dom, source.Text(TDomainField::Dom));
    drafts.SetSize(source.Size());
    drafts.Post();
}

void TGridsController::DeleteCurrentDraft(bool ask) {
    if (session_.kbmDraft().RecordCount() == 0)
        return;
    if (ask && !TPrompts::Confirm(shell_.window, QStringLiteral("Delete record?")))
        return;
    session_.DeleteCurrentDraft();
}

// ---- skins ----

void TGridsController::ChangeSk(QAction* item) {
    const int position = item->data().toInt();
    // The skin draws the toolbar, so the toolbar's own look steps aside.
    shell_.TB->setStyleSheet(QString());
    if (position >= 0 && position < TSkins::kStoreCount)
        shell_.window->setStyleSheet(TSkins::StyleSheet(position));
    for (TDomainGrid* grid : {grid1, cxGrid1, cxGrid2})
        grid->SetGroupBoxBitmap(TSkins::ToolbarBitmap(position));
    item->setChecked(true);
    StoreSkinChoice();
}

void TGridsController::None1Click(QAction* item) {
    for (TDomainGrid* grid : {grid1, cxGrid1, cxGrid2}) grid->SetGroupBoxBitmap({});
    shell_.window->setStyleSheet(QString());
    item->setChecked(true);
    StoreSkinChoice();
    shell_.TB->setStyleSheet(tbThemeStyleSheet_);
}

void TGridsController::StoreSkinChoice() {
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
    if (position == 0) {
        None1Click(shell_.None1);
        return;
    }
    try {
        items[position]->setChecked(true);
        ChangeSk(items[position]);
    } catch (const std::exception&) {
        // A skin that cannot be applied at start is no reason to hold the window back.
    }
}

void TGridsController::StartupSkins() {
    ApplyStoredSkin();
}

}  // namespace norvale
