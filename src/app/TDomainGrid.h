#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "domains/TColumn.h"
#include "domains/TColumnFilter.h"
#include "domains/TDomainTable.h"

class QAbstractItemView;
class QAction;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTreeView;

namespace norvale {

class TDomainTableModel;
class TDraftTableModel;
class TGridHeader;
class TGridNavigator;
class TGroupByBox;
class TGroupedModel;

struct TGridOptions {
    bool draft = false;          // keeps a copy of its rows, sorts its display, deletes rows
    bool groupByBox = false;     // the group-by box above the headers
    bool stretchColumns = true;  // column widths follow the view's width
    QString viewName;            // object name of the table view
    QString emptyHint;           // shown over the grid while its list holds no record
};

// One list's grid: the group-by box, the table view with the filter row under its
// headers, the filter panel and the navigator. Filtering goes to the table itself, so
// the count, the export and the reports see what the grid shows; sorting is asked of
// the owner (headerClicked) except on the draft grid, which sorts its display.
class TDomainGrid : public QWidget {
    Q_OBJECT

public:
    TDomainGrid(TDomainTable& table, TColumnList columns, TGridOptions options,
                QWidget* parent = nullptr);
    ~TDomainGrid() override;

    TDomainTable& Table() { return table_; }
    const TColumnFilter& Filter() const { return filter_; }
    const TColumnList& Columns() const { return columns_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }

    // As if the user typed text into the column's filter editor.
    void SetColumnFilter(int column, const QString& text);
    // Removes every condition, empties the editors and shows every row.
    void ClearFilter();
    // Puts the keyboard in the filter editor of the first column shown (Ctrl+F).
    void FocusFilterRow();
    QString FilterDescription() const;

    // Each column's width by its name, as the window keeps them between runs; a column
    // hidden now gives the width it will show with. SetColumnWidths takes them back (a
    // grid that stretches its columns keeps their proportions).
    std::vector<std::pair<std::string, int>> ColumnWidths() const;
    void SetColumnWidths(const std::vector<std::pair<std::string, int>>& widths);

    void GroupBy(int column);
    void Ungroup();
    int GroupColumn() const { return groupColumn_; }
    // A group row (not a record) has the focus: commands on "the current record" skip.
    bool GroupRowFocused() const { return groupRowFocused_; }

    // Optional columns (see TListColumn) are hidden until shown.
    bool ColumnShown(int column) const { return shown_[static_cast<std::size_t>(column)]; }
    void SetColumnShown(int column, bool shown);
    // The names of the optional columns shown, comma-separated ("words,score"), as the
    // settings keep them; ShowColumns shows those named and hides the other optional ones.
    std::string ShownColumns() const;
    std::vector<TColumn> ShownOptionalColumns() const;
    void ShowColumns(std::string_view names);
    // What a column's header menu offers (ShowColumnMenu shows it).
    void FillColumnMenu(QMenu& menu, int column);
    // Asked before the grid needs the kept values of a column for the whole list (to
    // show, sort, filter or group by it), so that the owner can compute them with a
    // progress bar first. Without it the values are computed when first read.
    std::function<void(const TColumn& column)> NeedsValues;
    // Asks NeedsValues for the column's values when they are kept and not ready.
    void AskForValues(const TColumn& column);

    // Shows the table's sort in the header.
    void SyncSortIndicator();
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* PopupMenu() const { return popup_; }
    void SetGroupBoxBitmap(const QString& resourcePath);
    // A skin dresses the window: the grid's headers and filter row take its colours.
    void SetSkinned(bool skinned);
    // The values the column's header offers to pick from (nullopt when too many).
    std::optional<TDistinctValues> PickList(int column) const;

    // The table rows (as the table yields them) of the selected records, in the order
    // the grid shows them; the current record when nothing is selected. Group rows
    // stand for no record.
    std::vector<std::size_t> SelectedTableRows() const;
    // The selected records as name.extension lines (Ctrl+C puts them on the clipboard).
    QString SelectedNameLines() const;

    QAbstractItemView* ActiveView() const;
    QTableView* View = nullptr;
    TGridHeader* Header = nullptr;
    TGroupByBox* GroupBox = nullptr;
    QTreeView* GroupView = nullptr;
    TGridHeader* GroupHeader = nullptr;
    QWidget* FilterPanel = nullptr;
    QLabel* FilterPanelText = nullptr;
    QPushButton* btnClearFilter = nullptr;
    TGridNavigator* Navigator = nullptr;
    QAction* DeleteAction = nullptr;  // the keyboard's delete, draft grid only
    QAction* CopyAction = nullptr;    // Ctrl+C: the selected names
    QLabel* EmptyHint = nullptr;      // see TGridOptions::emptyHint

    static constexpr std::size_t kPickListLimit = 60;

signals:
    void filterChanged();
    void headerClicked(int column);
    // The header menu's sort in a given direction.
    void sortRequested(int column, norvale::TSortOrder order);
    void deleteRequested(bool ask);
    // An optional column was shown or hidden from the header menu.
    void columnsShownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ApplyFilterText(int column, const QString& text, TGridHeader* from);
    void FollowTableCursor();
    void OnCurrentChanged(const QModelIndex& current);
    void Navigate(int button);
    void StretchColumns(QAbstractItemView* view, TGridHeader* header);
    void ApplyShownColumns(TGridHeader* header);
    void SetShown(int column, bool shown, bool askForValues);
    void ShowColumnMenu(int column, const QPoint& globalPos);
    void ShowPopup(QAbstractItemView* view, const QPoint& pos);
    void UpdatePanel();
    void UpdateNavigator();
    void UpdateEmptyHint();
    void SetUpView(QAbstractItemView* view, TGridHeader* header);
    void ApplyStyleSheet(QAbstractItemView* view);
    void AfterModelSet(QAbstractItemView* view, TGridHeader* header);
    int PageRows() const;

    TDomainTable& table_;
    const TColumn& ColumnAt(int column) const {
        return columns_[static_cast<std::size_t>(column)].Column;
    }

    TColumnList columns_;
    TGridOptions options_;
    TColumnFilter filter_;
    TDomainTableModel* model_ = nullptr;
    TDraftTableModel* draftModel_ = nullptr;
    TGroupedModel* groupModel_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QMenu* popup_ = nullptr;
    int groupColumn_ = -1;
    bool groupRowFocused_ = false;
    bool syncing_ = false;
    bool skinned_ = false;
    bool resizing_ = false;  // the grid itself sizes the columns: no user's width to keep
    std::vector<bool> shown_;
};

}  // namespace norvale
