#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QFileSystemWatcher;
class QMenu;

namespace norvale {

struct TColumn;
class TDomainGrid;
class TDomainTable;
class TSession;
struct TMainShell;
struct TWindowState;

// The lists on the main window: the three grids on the tabs (match list, full list,
// drafts), their sorting and filters, adding to and deleting from the drafts, and the
// skins that dress the window.
class TGridsController : public QObject {
    Q_OBJECT

public:
    TGridsController(TSession& session, TMainShell& shell);
    // The grids observe the session's tables: they go before the tables do.
    void Teardown();

    // The grid of a tab: 0 match list (view grid1DBTableView1), 1 full list
    // (cxGridDBTableView1), 2 drafts (cxGridDBTableView2).
    TDomainGrid* GridForTab(int tab) const;
    // Removes every filter condition of the grid on that tab (its editors too).
    void ClearGridFilter(int tab);

    void grid1DBTableView1ColumnHeaderClick(int column);
    void cxGridDBTableView1ColumnHeaderClick(int column);
    void cxGridDBTableView2ColumnHeaderClick(int column);
    void grid1DBTableView1DataControllerFilterChanged();
    void cxGridDBTableView1DataControllerFilterChanged();
    void Addtodrafts1Click();
    // Adds the selected rows of the tab's grid to the drafts, in the grid's order.
    void AddCurrentToDrafts(int tab);
    // Deletes the selected drafts and rewrites draft.dat; ask: confirm first, once.
    void DeleteCurrentDraft(bool ask);

    // The optional columns each grid shows, as the settings remember them, and the
    // user's words, read again whenever words.txt changes.
    void StartupColumns();
    void StoreShownColumns();
    void RefreshUserWords();
    // Computes the kept values of column for the whole table with the progress bar
    // moving, unless they are ready; the list commands are off meanwhile.
    void PrepareValues(TDomainTable& table, const TColumn& column);

    // The grids' column widths and grouping, as the window keeps them between runs.
    void RestoreGridStates(const TWindowState& state);
    void StoreGridStates(TWindowState& state) const;

    // Start-up step 12 and the Skins menu.
    void StartupSkins();
    void ChangeSk(QAction* item);
    void None1Click(QAction* item);
    void StoreSkinChoice();
    void ApplyStoredSkin();
    const QString& TBThemeStyleSheet() const { return tbThemeStyleSheet_; }

private:
    TSession& session_;
    TMainShell& shell_;
    QPointer<TDomainGrid> grid1;
    QPointer<TDomainGrid> cxGrid1;
    QPointer<TDomainGrid> cxGrid2;
    QMenu* PopupMenu2 = nullptr;
    QFileSystemWatcher* wordsWatcher_ = nullptr;
    QString tbThemeStyleSheet_;  // the toolbar's own look, used while no skin draws it
};

}  // namespace norvale
