/*
 * A grid widget over a TDomainTable. It holds a table view (on a draft model or a domain model) in
 * a stacked widget, an optional group-by box that swaps in a tree view over a TGroupedModel, a
 * filter panel, a navigator, and copy and delete actions. The table's cursor is the shared state:
 * FollowTableCursor moves the active view's current row to table_.RecNo() when a model resets or
 * reports a cursor move, and OnCurrentChanged moves the table when the user picks a row, with
 * syncing_ stopping each from echoing the other. Filter text typed in either header is mirrored to
 * the other, parsed into filter_ and applied to the table. Column visibility (shown_) and design
 * widths (columns_[c].Width) are applied to both headers, and StretchColumns scales them to the
 * viewport.
 */
#include "app/TDomainGrid.h"
#include "util/ui/TPrompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "app/TDomainTableModel.h"
#include "app/TDraftTableModel.h"
#include "app/TGridHeader.h"
#include "app/TGridNavigator.h"
#include "app/TGroupByBox.h"
#include "app/TGroupedModel.h"
#include "output/TExportLines.h"
#include "util/qt/TQtText.h"

namespace norvale {

namespace {
// The grids' style sheet: colours and fonts of content, rows and selection, then of the
// headers, which a skin brings its own of.
const char* const kUserFormat4 =
    "QTableView, QTreeView { background: white; color: black; font: 8pt \"MS Shell Dlg 2\";"
    " alternate-background-color: rgb(243,243,243); selection-background-color: rgb(0,64,128);"
    " selection-color: white; gridline-color: rgb(208,208,208); }"
    " QTableView:!focus, QTreeView:!focus { selection-background-color: rgb(0,64,128); "
    "selection-color: white; }";
// This part is appended only when the grid is not skinned; see ApplyStyleSheet.
const char* const kUserFormat4Headers =
    " QHeaderView::section:horizontal { background: rgb(105,105,105); color: white; font: 10pt "
    "\"Tahoma\";"
    " border: 0px; border-right: 1px solid rgb(150,150,150); padding: 2px 4px; }"
    " QHeaderView::section:vertical { background: rgb(105,105,105); color: white; font: bold 10pt "
    "\"Tahoma\";"
    " border: 0px; }"
    " QTableView QTableCornerButton::section { background: rgb(105,105,105); border: 0px; }";

}  // namespace

TDomainGrid::TDomainGrid(TDomainTable& table, TColumnList columns, TGridOptions options,
                         QWidget* parent)
    : QWidget(parent), table_(table), columns_(std::move(columns)), options_(std::move(options)) {
    // shown_ holds one flag per column: non-optional columns start shown and optional ones start
    // hidden.
    for (const TListColumn& column : columns_) shown_.push_back(!column.Optional);
    setAcceptDrops(true);  // the group chip dropped back on the grid ungroups
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // GroupBy and FillColumnMenu check the same option, so grids without the box never group.
    if (options_.groupByBox) {
        GroupBox = new TGroupByBox(this);
        connect(GroupBox, &TGroupByBox::groupRequested, this, &TDomainGrid::GroupBy);
        connect(GroupBox, &TGroupByBox::ungroupRequested, this, &TDomainGrid::Ungroup);
        layout->addWidget(GroupBox);
    }

    stack_ = new QStackedWidget(this);
    View = new QTableView(stack_);
    View->setObjectName(options_.viewName);
    Header = new TGridHeader(columns_, View);
    Header->setObjectName(options_.viewName + QStringLiteral("Header"));
    View->setHorizontalHeader(Header);
    // The draft grid sorts inside its view through setSortingEnabled. The other grids emit
    // sortRequested and let the table sort, which is why SyncSortIndicator returns early for
    // drafts.
    if (options_.draft) {
        draftModel_ = new TDraftTableModel(table_, columns_, this);
        View->setModel(draftModel_);
        // After a reset or cursor move, the table's current row is selected again.
        connect(draftModel_, &TDraftTableModel::tableReset, this, [this] { FollowTableCursor(); });
        connect(draftModel_, &TDraftTableModel::cursorMoved, this, [this] { FollowTableCursor(); });
        // No sort at start: the drafts show in the order they were added.
        Header->setSortIndicator(-1, Qt::AscendingOrder);
        View->setSortingEnabled(true);
    } else {
        model_ = new TDomainTableModel(table_, columns_, this);
        View->setModel(model_);
        // A reset may come from a table sort, so the header arrow is resynced before the row is
        // selected.
        connect(model_, &TDomainTableModel::tableReset, this, [this] {
            SyncSortIndicator();
            FollowTableCursor();
        });
        connect(model_, &TDomainTableModel::cursorMoved, this, [this] { FollowTableCursor(); });
        // After the values are asked for, the viewport is repainted so the column shows any values
        // that are now available.
        connect(model_, &TDomainTableModel::valuesNeeded, this, [this](const TColumn& column) {
            AskForValues(column);
            View->viewport()->update();
        });
        Header->setSortIndicatorShown(true);
        // Column dragging follows the group-by option here, and is always on for the group header.
        Header->SetColumnDragEnabled(options_.groupByBox);
    }
    // SetUpView wires the header and styles the view once. AfterModelSet needs the model's
    // selection model, so it runs after setModel.
    SetUpView(View, Header);
    AfterModelSet(View, Header);
    // Fixed row height: the view never asks a row its size, so 10 000 000 rows open
    // and scroll at once.
    QHeaderView* rows = View->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are the font height plus 6 px, so a 13 px font gives 19 px rows; PageRows reads this
    // same default size.
    rows->setDefaultSectionSize(View->fontMetrics().height() + 6);
    rows->setFixedWidth(12);
    View->setShowGrid(false);
    View->setWordWrap(false);
    View->setCornerButtonEnabled(false);
    stack_->addWidget(View);
    layout->addWidget(stack_, 1);

    // The panel stays hidden until UpdatePanel finds a filter description.
    FilterPanel = new QWidget(this);
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    auto* panelLayout = new QHBoxLayout(FilterPanel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    btnClearFilter = new QPushButton(QStringLiteral("Clear filter"), FilterPanel);
    btnClearFilter->setObjectName(QStringLiteral("btnClearFilter"));
    FilterPanelText = new QLabel(FilterPanel);
    FilterPanelText->setObjectName(QStringLiteral("FilterPanelText"));
    FilterPanelText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panelLayout->addWidget(btnClearFilter);
    panelLayout->addWidget(FilterPanelText, 1);
    connect(btnClearFilter, &QPushButton::clicked, this, &TDomainGrid::ClearFilter);
    FilterPanel->hide();
    layout->addWidget(FilterPanel);

    Navigator = new TGridNavigator(options_.draft, this);
    connect(Navigator, &TGridNavigator::clicked, this, &TDomainGrid::Navigate);
    layout->addWidget(Navigator);

    // Only the draft grid gets Delete. Its shortcut is limited to the view and its children. It
    // emits deleteRequested(true), while the navigator's delete button emits false.
    if (options_.draft) {
        DeleteAction = new QAction(QStringLiteral("Delete"), View);
        DeleteAction->setObjectName(QStringLiteral("DeleteAction"));
        DeleteAction->setShortcut(QKeySequence::Delete);
        DeleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        View->addAction(DeleteAction);
        connect(DeleteAction, &QAction::triggered, this, [this] { emit deleteRequested(true); });
    }

    // The hint is a child of the viewport and passes mouse events through, so clicks still reach
    // the view. UpdateEmptyHint places it and decides whether it shows.
    if (!options_.emptyHint.isEmpty()) {
        EmptyHint = new QLabel(options_.emptyHint, View->viewport());
        EmptyHint->setObjectName(QStringLiteral("EmptyHint"));
        EmptyHint->setAlignment(Qt::AlignCenter);
        EmptyHint->setWordWrap(true);
        EmptyHint->setStyleSheet(QStringLiteral(
            "QLabel { color: rgb(96,96,96); font: 10pt; background: transparent; }"));
        EmptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The action belongs to the grid and is added to each view (GroupView too, on first grouping),
    // so Ctrl+C copies from whichever view has focus.
    CopyAction = new QAction(QStringLiteral("&Copy"), this);
    CopyAction->setObjectName(QStringLiteral("CopyAction"));
    CopyAction->setShortcut(QKeySequence::Copy);
    CopyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    View->addAction(CopyAction);
    connect(CopyAction, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(SelectedNameLines()); });

    // The table may already be sorted and have a current record, so arrow and selection are set
    // once at the start.
    SyncSortIndicator();
    FollowTableCursor();
}

TDomainGrid::~TDomainGrid() = default;

// Returns table row numbers for the selected records in the order shown. In a grouped view, ranges
// whose parent is invalid are group rows and are skipped. Child rows map to table rows through the
// grouped model, draft rows through the draft model, and plain rows are table rows as they are.
std::vector<std::size_t> TDomainGrid::SelectedTableRows() const {
    QAbstractItemView* view = ActiveView();
    const bool grouped = view == GroupView && groupModel_;
    // The selection's spans of rows (group, first, last) in the order shown; overlapping
    // spans are walked once. Ctrl+A on a long list is one span, not a row each.
    std::vector<std::tuple<int, int, int>> spans;
    for (const QItemSelectionRange& range : view->selectionModel()->selection()) {
        const QModelIndex parent = range.parent();
        if (grouped && !parent.isValid())
            continue;  // a group row stands for no record
        // In an ungrouped view every range counts as group 0.
        spans.emplace_back(grouped ? parent.row() : 0, range.top(), range.bottom());
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::size_t> rows;
    int group = -1, done = -1;  // the last row walked in that group
    // Spans sort by group, then top. With spans (0,2,5) and (0,4,8), rows 2..5 are walked, then
    // 6..8, because r starts at done + 1 = 6.
    for (const auto& [g, top, bottom] : spans) {
        if (g != group)
            group = g, done = -1;
        for (int r = std::max(top, done + 1); r <= bottom; ++r) {
            std::size_t row = static_cast<std::size_t>(r);
            if (grouped)
                row = groupModel_->TableRow(groupModel_->index(r, 0, groupModel_->index(g, 0)));
            else if (draftModel_)
                row = draftModel_->TableRow(r);
            // Rows the model maps to npos, or at or beyond the table's RecordCount, are left out.
            if (row != TDomainTable::npos && row < table_.RecordCount())
                rows.push_back(row);
        }
        done = std::max(done, bottom);
    }
    // With nothing selected the current record is used, unless a group row has focus, in which
    // case the result stays empty.
    if (rows.empty() && !groupRowFocused_ && table_.RecNo() != TDomainTable::npos)
        rows.push_back(table_.RecNo());
    return rows;
}

// Exports only the name column, one export line per record from SelectedTableRows, in that order.
QString TDomainGrid::SelectedNameLines() const {
    TExportOptions names;
    names.Columns = {kNameColumn};
    std::string lines;
    for (const std::size_t row : SelectedTableRows())
        AppendExportLine(lines, table_, table_.RecordAtRow(row), names);
    return ToQ(lines);
}

// GroupView is null until the first GroupBy; it is styled then through SetUpView.
void TDomainGrid::SetSkinned(bool skinned) {
    skinned_ = skinned;
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(View), static_cast<QAbstractItemView*>(GroupView)})
        if (view)
            ApplyStyleSheet(view);
}

void TDomainGrid::ApplyStyleSheet(QAbstractItemView* view) {
    // The view's own sheet wins over the window's: under a skin it leaves the headers out.
    QString sheet = QString::fromLatin1(kUserFormat4);
    if (!skinned_)
        sheet += QString::fromLatin1(kUserFormat4Headers);
    view->setStyleSheet(sheet);
}

// Runs once per view: for View in the constructor and for GroupView on its first grouping. These
// connections survive later model changes.
void TDomainGrid::SetUpView(QAbstractItemView* view, TGridHeader* header) {
    view->setProperty("grid", true);  // what the skins' rules for grid headers look for
    ApplyStyleSheet(view);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Shift, Ctrl and Ctrl+A pick rows; commands work on every selected record.
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setFrameShape(QFrame::NoFrame);
    connect(
        header, &TGridHeader::filterTextChanged, this,
        [this, header](int column, const QString& text) { ApplyFilterText(column, text, header); });
    connect(header, &TGridHeader::columnMenuRequested, this, &TDomainGrid::ShowColumnMenu);
    // A column the user widens keeps its share when the grid stretches again.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // resizing_ is set whenever this code sizes sections itself, so only user drags change the
        // design width.
        if (!resizing_ && size > 0 && column >= 0 && column < ColumnCount())
            columns_[static_cast<std::size_t>(column)].Width = size;
    });
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { emit headerClicked(column); });
    // Filter editors are repositioned when the view scrolls sideways.
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, header,
            &TGridHeader::PlaceEditors);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& pos) { ShowPopup(view, pos); });
    // Viewport resizes drive the empty hint and stretching in eventFilter.
    view->viewport()->installEventFilter(this);
}

void TDomainGrid::AfterModelSet(QAbstractItemView* view, TGridHeader* header) {
    // A new model brings a new selection model and new header sections.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
    header->setSectionResizeMode(QHeaderView::Interactive);
    {
        // Sections take their design width, or the header's default when the width is 0. The guard
        // keeps these sizes from being recorded as user widths.
        const QScopedValueRollback<bool> guard(resizing_, true);
        for (int c = 0; c < ColumnCount(); ++c) {
            const int w = columns_[static_cast<std::size_t>(c)].Width;
            header->resizeSection(c, w > 0 ? w : header->defaultSectionSize());
        }
        ApplyShownColumns(header);
    }
    if (options_.stretchColumns)
        StretchColumns(view, header);
}

void TDomainGrid::ApplyShownColumns(TGridHeader* header) {
    // Hides the sections of columns not shown, then repositions the filter editors to match.
    for (int c = 0; c < ColumnCount(); ++c) header->setSectionHidden(c, !ColumnShown(c));
    header->PlaceEditors();
}

void TDomainGrid::AskForValues(const TColumn& column) {
    // Asks only when a callback is set, the column's source is kept, and the table does not yet
    // have those kept values ready.
    if (NeedsValues && column.Source.IsKept() && !table_.KeptReady(*column.Source.Kept))
        NeedsValues(column);
}

void TDomainGrid::SetColumnShown(int column, bool shown) {
    SetShown(column, shown, true);
}

void TDomainGrid::SetShown(int column, bool shown, bool askForValues) {
    // Out-of-range indices, unchanged states and non-optional columns are ignored.
    if (column < 0 || column >= ColumnCount() || ColumnShown(column) == shown)
        return;
    if (!columns_[static_cast<std::size_t>(column)].Optional)
        return;
    if (shown) {
        // ShowColumns passes false, which defers the request.
        if (askForValues)
            AskForValues(ColumnAt(column));
    } else if (filter_.ConditionOn(ColumnAt(column))) {
        // A hidden column filters nothing: its condition would be out of sight.
        SetColumnFilter(column, {});
    }
    shown_[static_cast<std::size_t>(column)] = shown;
    // Both headers follow, and then both views restretch so the remaining columns fill the width.
    for (TGridHeader* h : {Header, GroupHeader})
        if (h)
            ApplyShownColumns(h);
    if (options_.stretchColumns) {
        StretchColumns(View, Header);
        if (GroupView)
            StretchColumns(GroupView, GroupHeader);
    }
}

// Returns the names of the shown optional columns only, in column order and comma-joined: shown
// columns X and Y give "X,Y", and none gives an empty string. ShowColumns reads the same form.
std::string TDomainGrid::ShownColumns() const {
    std::string names;
    for (int c = 0; c < ColumnCount(); ++c) {
        if (!columns_[static_cast<std::size_t>(c)].Optional || !ColumnShown(c))
            continue;
        if (!names.empty())
            names += ',';
        names += ColumnAt(c).Name;
    }
    return names;
}

std::vector<TColumn> TDomainGrid::ShownOptionalColumns() const {
    std::vector<TColumn> shown;
    for (int c = 0; c < ColumnCount(); ++c)
        if (columns_[static_cast<std::size_t>(c)].Optional && ColumnShown(c))
            shown.push_back(ColumnAt(c));
    return shown;
}

void TDomainGrid::ShowColumns(std::string_view names) {
    std::vector<std::string_view> wanted;
    // Splits on commas, so "X,Y" gives {"X", "Y"}; names must match exactly.
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        wanted.push_back(names.substr(0, comma));
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    // Every optional column not listed is hidden; non-optional columns are untouched.
    for (int c = 0; c < ColumnCount(); ++c) {
        if (!columns_[static_cast<std::size_t>(c)].Optional)
            continue;
        const bool shown =
            std::find(wanted.begin(), wanted.end(), ColumnAt(c).Name) != wanted.end();
        // The values are asked for when the column is first drawn, once the window is up.
        SetShown(c, shown, false);
    }
}

QAbstractItemView* TDomainGrid::ActiveView() const {
    // The tree view counts only while it is the stack's current page, not merely because it
    // exists.
    if (GroupView && stack_->currentWidget() == GroupView)
        return GroupView;
    return View;
}

bool TDomainGrid::eventFilter(QObject* watched, QEvent* event) {
    // The hint follows only the table view's viewport.
    if (event->type() == QEvent::Resize && watched == View->viewport())
        UpdateEmptyHint();
    if (event->type() == QEvent::Resize && options_.stretchColumns) {
        if (watched == View->viewport())
            StretchColumns(View, Header);
        else if (GroupView && watched == GroupView->viewport())
            StretchColumns(GroupView, GroupHeader);
    }
    // The base result is returned, so the viewport still receives every event.
    return QWidget::eventFilter(watched, event);
}

// Scales the design widths of shown columns to the viewport width. For example, with 600 px
// available and widths 100, 200 and 100 (design 400), the columns get 150, 300 and 600 - 450 =
// 150. Integer remainders go to the last column, and each section is at least 20 px. A viewport
// not yet laid out (width <= 0) is left alone. With no shown columns the second loop does nothing,
// so design is never divided by.
void TDomainGrid::StretchColumns(QAbstractItemView* view, TGridHeader* header) {
    const int available = view->viewport()->width();
    if (available <= 0)
        return;
    const QScopedValueRollback<bool> guard(resizing_, true);
    const auto designWidth = [&](int c) {
        const int w = columns_[static_cast<std::size_t>(c)].Width;
        return w > 0 ? w : header->defaultSectionSize();
    };
    int design = 0;
    int last = -1;
    for (int c = 0; c < ColumnCount(); ++c) {
        if (!ColumnShown(c))
            continue;
        design += designWidth(c);
        last = c;
    }
    int used = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        if (!ColumnShown(c))
            continue;
        const int size = c != last ? available * designWidth(c) / design : available - used;
        // used adds the unclamped size, so the last column still takes exactly what remains.
        header->resizeSection(c, std::max(size, 20));
        used += size;
    }
}

// Returns one name/width pair per column, in column order. Shown columns report their current
// section size; hidden ones report their design width or the header default.
std::vector<std::pair<std::string, int>> TDomainGrid::ColumnWidths() const {
    std::vector<std::pair<std::string, int>> widths;
    for (int c = 0; c < ColumnCount(); ++c) {
        const int design = columns_[static_cast<std::size_t>(c)].Width;
        const int width = ColumnShown(c) ? Header->sectionSize(c)
                                         : (design > 0 ? design : Header->defaultSectionSize());
        widths.emplace_back(std::string(ColumnAt(c).Name), width);
    }
    return widths;
}

// Matches widths to columns by name and ignores unknown names and widths <= 0. It sets the design
// width, resizes shown sections under the guard, then restretches from the new design widths.
void TDomainGrid::SetColumnWidths(const std::vector<std::pair<std::string, int>>& widths) {
    for (const auto& [name, width] : widths) {
        if (width <= 0)
            continue;
        for (int c = 0; c < ColumnCount(); ++c) {
            if (ColumnAt(c).Name != name)
                continue;
            columns_[static_cast<std::size_t>(c)].Width = width;
            const QScopedValueRollback<bool> guard(resizing_, true);
            for (TGridHeader* h : {Header, GroupHeader})
                if (h && ColumnShown(c))
                    h->resizeSection(c, width);
        }
    }
    if (options_.stretchColumns) {
        StretchColumns(View, Header);
        if (GroupView)
            StretchColumns(GroupView, GroupHeader);
    }
}

void TDomainGrid::SyncSortIndicator() {
    // The draft grid keeps the indicator its own view sets.
    if (options_.draft)
        return;
    const TColumn* sorted = table_.SortColumn();
    // -1, for no sort or a sort on a column this grid lacks, clears the arrow.
    const int column = sorted ? IndexOfColumn(columns_, *sorted) : -1;
    const Qt::SortOrder order =
        table_.SortOrder() == TSortOrder::Descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    // The header flips its arrow on every click; the table's sort is the truth.
    for (TGridHeader* h : {Header, GroupHeader})
        if (h)
            h->setSortIndicator(column, order);
}

void TDomainGrid::ApplyFilterText(int column, const QString& text, TGridHeader* from) {
    for (TGridHeader* h : {Header, GroupHeader})
        if (h && h != from && h->FilterEditor(column)->text() != text)
            h->SetFilterText(column, text);
    try {
        // If parsing fails, filter_ and the table stay as they were, and both headers show the
        // error.
        filter_.Set(ColumnAt(column), FromQ(text));
    } catch (const EFilterError& e) {
        // The earlier condition stays; the panel says which one is in force.
        for (TGridHeader* h : {Header, GroupHeader})
            if (h)
                h->SetFilterError(column, ToQ(e.what()));
        UpdatePanel();
        return;
    }
    for (TGridHeader* h : {Header, GroupHeader})
        if (h)
            h->SetFilterError(column, {});
    // A new condition may need the column's values before the table can be filtered.
    if (filter_.ConditionOn(ColumnAt(column)))
        AskForValues(ColumnAt(column));
    {
        const THourglass hourglass;
        filter_.ApplyTo(table_);
    }
    UpdatePanel();
    emit filterChanged();
}

void TDomainGrid::SetColumnFilter(int column, const QString& text) {
    // Sets only the main header's editor text; filter_ is not touched here.
    Header->FilterEditor(column)->setText(text);
}

// Clears the texts in both headers, then filter_ and the table's own filter.
void TDomainGrid::ClearFilter() {
    for (TGridHeader* h : {Header, GroupHeader})
        if (h)
            h->ClearFilterTexts();
    filter_.Clear();
    {
        const THourglass hourglass;
        table_.ClearFilter();
    }
    UpdatePanel();
    emit filterChanged();
}

void TDomainGrid::FocusFilterRow() {
    TGridHeader* header = ActiveView() == GroupView && GroupHeader ? GroupHeader : Header;
    // Walks visual order, so after columns are dragged the first column on screen gets focus. If
    // every column is hidden, nothing gets focus.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        QLineEdit* editor = header->FilterEditor(column);
        editor->setFocus(Qt::ShortcutFocusReason);
        // All the text is selected, so typing replaces it.
        editor->selectAll();
        return;
    }
}

QString TDomainGrid::FilterDescription() const {
    return ToQ(filter_.Describe(columns_));
}

void TDomainGrid::UpdatePanel() {
    const QString words = FilterDescription();
    FilterPanelText->setText(words);
    // The panel shows only when there is a description.
    FilterPanel->setVisible(!words.isEmpty());
}

std::optional<TDistinctValues> TDomainGrid::PickList(int column) const {
    // Distinct values of the column under the current filter, up to kPickListLimit; nullopt is
    // shown in the menu as too many to list.
    return DistinctValues(table_, ColumnAt(column), filter_, kPickListLimit);
}

void TDomainGrid::ShowColumnMenu(int column, const QPoint& globalPos) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ColumnMenu"));
    FillColumnMenu(menu, column);
    // The menu runs modally and is destroyed when exec returns.
    menu.exec(globalPos);
}

void TDomainGrid::FillColumnMenu(QMenu& menu, int column) {
    for (const auto& [caption, order] :
         {std::pair{QStringLiteral("Sort &ascending"), TSortOrder::Ascending},
          std::pair{QStringLiteral("Sort &descending"), TSortOrder::Descending}}) {
        // The binding's member is captured by copy through order = order, because a structured
        // binding cannot be captured directly in C++17.
        QAction* sort = menu.addAction(caption, this, [this, column, order = order] {
            if (options_.draft)
                View->sortByColumn(column, order == TSortOrder::Descending ? Qt::DescendingOrder
                                                                           : Qt::AscendingOrder);
            else
                emit sortRequested(column, order);
        });
        sort->setObjectName(order == TSortOrder::Descending ? QStringLiteral("SortDescending")
                                                            : QStringLiteral("SortAscending"));
    }
    if (options_.groupByBox) {
        // The entry toggles: on the grouped column it ungroups, and on any other column it groups
        // by that column.
        if (groupColumn_ == column)
            menu.addAction(QStringLiteral("&Ungroup"), this, &TDomainGrid::Ungroup);
        else
            menu.addAction(QStringLiteral("&Group by this column"), this,
                           [this, column] { GroupBy(column); });
    }
    menu.addSeparator();
    QAction* clear = menu.addAction(QStringLiteral("&Clear this column's filter"), this,
                                    [this, column] { SetColumnFilter(column, {}); });
    // Clearing is enabled only while the column has a condition.
    clear->setEnabled(filter_.ConditionOn(ColumnAt(column)) != nullptr);
    QMenu* pick = menu.addMenu(QStringLiteral("Show &only"));
    pick->setObjectName(QStringLiteral("PickMenu"));
    std::optional<TDistinctValues> values;
    // Values are requested before listing, so kept columns can be counted.
    AskForValues(ColumnAt(column));
    {
        const THourglass hourglass;
        values = PickList(column);
    }
    if (!values) {
        pick->addAction(QStringLiteral("Too many values to list"))->setEnabled(false);
    } else if (values->empty()) {
        pick->addAction(QStringLiteral("No values"))->setEnabled(false);
    } else {
        const TColumn& shown = ColumnAt(column);
        for (const auto& [value, count] : *values) {
            // Shows each value with its count after a tab; an empty value reads "(empty)".
            const QString caption = QStringLiteral("%1\t%2")
                                        .arg(value.empty() ? QStringLiteral("(empty)") : ToQ(value))
                                        .arg(count);
            const QString text = ToQ(EqualsFilterText(shown, value));
            // Picking a value puts the equality filter text for it into the column's editor.
            pick->addAction(caption, this, [this, column, text] { SetColumnFilter(column, text); });
        }
    }
    // The optional columns, each shown or hidden by a check mark.
    QMenu* optional = nullptr;
    for (int c = 0; c < ColumnCount(); ++c) {
        if (!columns_[static_cast<std::size_t>(c)].Optional)
            continue;
        // The submenu is created on the first optional column, so grids without optional columns
        // get no separator or submenu.
        if (!optional) {
            menu.addSeparator();
            optional = menu.addMenu(QStringLiteral("Colu&mns"));
            optional->setObjectName(QStringLiteral("ColumnsMenu"));
        }
        QAction* item =
            optional->addAction(ToQ(columns_[static_cast<std::size_t>(c)].ShownCaption()));
        item->setObjectName(QStringLiteral("ShowColumn_") + ToQ(ColumnAt(c).Name));
        item->setCheckable(true);
        item->setChecked(ColumnShown(c));
        // columnsShownChanged is emitted after the change, so a listener reads the new state.
        connect(item, &QAction::toggled, this, [this, c](bool on) {
            SetColumnShown(c, on);
            emit columnsShownChanged();
        });
    }
}

void TDomainGrid::ShowPopup(QAbstractItemView* view, const QPoint& pos) {
    // Grids without a popup menu show nothing on right click.
    if (!popup_)
        return;
    // A right click on a selected row keeps the selection the command works on; on
    // another row it selects that row alone first.
    const QModelIndex at = view->indexAt(pos);
    if (at.isValid()) {
        QItemSelectionModel* selection = view->selectionModel();
        selection->setCurrentIndex(
            at, selection->isRowSelected(at.row(), at.parent())
                    ? QItemSelectionModel::NoUpdate
                    : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The position is in viewport coordinates, so it is mapped through the viewport.
    popup_->exec(view->viewport()->mapToGlobal(pos));
}

void TDomainGrid::GroupBy(int column) {
    // Ignored when there is no group box, the index is out of range, or the column is already
    // grouped.
    if (!options_.groupByBox || column < 0 || column >= ColumnCount())
        return;
    if (groupColumn_ == column)
        return;
    AskForValues(ColumnAt(column));
    const THourglass hourglass;
    // The tree view and its header are built once, on first use, and reused by later groupings.
    if (!GroupView) {
        GroupView = new QTreeView(stack_);
        GroupView->setObjectName(options_.viewName + QStringLiteral("Grouped"));
        GroupView->setUniformRowHeights(true);
        GroupView->setAllColumnsShowFocus(true);
        GroupView->setRootIsDecorated(true);
        GroupView->setItemsExpandable(true);
        GroupHeader = new TGridHeader(columns_, GroupView);
        GroupHeader->setSortIndicatorShown(true);
        GroupHeader->SetColumnDragEnabled(true);
        GroupView->setHeader(GroupHeader);
        // The tree takes clicks off its header unless it sorts itself; here the click
        // sorts the table, and the rows inside each group follow.
        GroupHeader->setSectionsClickable(true);
        GroupView->addAction(CopyAction);
        SetUpView(GroupView, GroupHeader);
        stack_->addWidget(GroupView);
    }
    groupRowFocused_ = false;
    // The old model is deleted only after the view holds the new one, so the view never points at
    // a deleted model.
    TGroupedModel* old = groupModel_;
    groupModel_ = new TGroupedModel(table_, columns_, column, this);
    connect(groupModel_, &TGroupedModel::tableReset, this, [this] {
        SyncSortIndicator();
        FollowTableCursor();
    });
    connect(groupModel_, &TGroupedModel::cursorMoved, this, [this] { FollowTableCursor(); });
    GroupView->setModel(groupModel_);
    delete old;
    // The new model brings a new selection model, so currentChanged must be connected again.
    AfterModelSet(GroupView, GroupHeader);
    // The group header starts with the main header's filter texts.
    for (int c = 0; c < ColumnCount(); ++c)
        GroupHeader->SetFilterText(c, Header->FilterEditor(c)->text());
    groupColumn_ = column;
    GroupBox->ShowGroup(ToQ(columns_[static_cast<std::size_t>(column)].ShownCaption()));
    stack_->setCurrentWidget(GroupView);
    SyncSortIndicator();
    FollowTableCursor();
}

// Does nothing when not grouped. The page switches back first, then the tree drops its model
// before it is deleted. GroupView itself is kept for the next grouping.
void TDomainGrid::Ungroup() {
    if (groupColumn_ < 0)
        return;
    groupColumn_ = -1;
    groupRowFocused_ = false;
    stack_->setCurrentWidget(View);
    GroupView->setModel(nullptr);
    delete groupModel_;
    groupModel_ = nullptr;
    GroupBox->ShowGroup({});
    FollowTableCursor();
}

void TDomainGrid::dragEnterEvent(QDragEnterEvent* event) {
    // Only the group chip's format is accepted, and only while grouped.
    if (groupColumn_ >= 0 && event->mimeData()->hasFormat(TGroupByBox::kUngroupMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDomainGrid::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(TGroupByBox::kUngroupMime))
        return;
    event->acceptProposedAction();
    // Ungroup returns by itself when nothing is grouped.
    Ungroup();
}

void TDomainGrid::SetGroupBoxBitmap(const QString& resourcePath) {
    if (GroupBox)
        GroupBox->SetBackgroundBitmap(resourcePath);
}

void TDomainGrid::FollowTableCursor() {
    // The flag stops the currentChanged raised by selecting here from moving the table back
    // through OnCurrentChanged.
    if (syncing_)
        return;
    syncing_ = true;
    const std::size_t row = table_.RecNo();
    QAbstractItemView* view = ActiveView();
    QModelIndex target;
    if (row != TDomainTable::npos) {
        if (view == GroupView && groupModel_) {
            // In a grouped view the group holding the row is expanded so the row can be shown.
            target = groupModel_->IndexOfTableRow(row);
            if (target.isValid())
                GroupView->expand(target.parent());
        } else if (draftModel_) {
            // DisplayRow gives -1 when the record is not shown in the draft view; no row is
            // selected then.
            const int display = draftModel_->DisplayRow(row);
            if (display >= 0)
                target = draftModel_->index(display, 0);
        } else if (row < static_cast<std::size_t>(model_->rowCount())) {
            target = model_->index(static_cast<int>(row), 0);
        }
    }
    if (target.isValid()) {
        view->selectionModel()->setCurrentIndex(
            target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(target);
        groupRowFocused_ = false;
    } else {
        // With no current record, or one the view cannot show, the selection is cleared.
        view->selectionModel()->clear();
    }
    syncing_ = false;
    UpdateNavigator();
}

void TDomainGrid::OnCurrentChanged(const QModelIndex& current) {
    if (syncing_ || !current.isValid())
        return;
    std::size_t row = TDomainTable::npos;
    if (current.model() == groupModel_ && groupModel_) {
        // Focus on a group row moves no record. The flag keeps SelectedTableRows from falling back
        // to the current record.
        if (groupModel_->IsGroupRow(current)) {
            groupRowFocused_ = true;
            UpdateNavigator();
            return;
        }
        row = groupModel_->TableRow(current);
    } else if (draftModel_ && current.model() == draftModel_) {
        row = draftModel_->TableRow(current.row());
    } else if (model_ && current.model() == model_) {
        row = static_cast<std::size_t>(current.row());
    }
    groupRowFocused_ = false;
    if (row == TDomainTable::npos)
        return;
    // The flag stops the table's cursorMoved from selecting the row again.
    syncing_ = true;
    table_.MoveTo(row);
    syncing_ = false;
    UpdateNavigator();
}

int TDomainGrid::PageRows() const {
    const QAbstractItemView* view = ActiveView();
    const int rowHeight = std::max(1, View->verticalHeader()->defaultSectionSize());
    // One row less than fits. A 400 px viewport with 19 px rows gives 21 - 1 = 20. The table
    // view's row height is used for the tree view as well.
    return std::max(1, view->viewport()->height() / rowHeight - 1);
}

void TDomainGrid::UpdateEmptyHint() {
    if (!EmptyHint)
        return;
    // The hint is inset 20 px on each side. It is shown by TotalRecordCount, not RecordCount, the
    // count the navigator uses.
    EmptyHint->setGeometry(View->viewport()->rect().adjusted(20, 20, -20, -20));
    EmptyHint->setVisible(table_.TotalRecordCount() == 0);
}

void TDomainGrid::UpdateNavigator() {
    UpdateEmptyHint();
    const std::size_t count = table_.RecordCount();
    std::size_t row = table_.RecNo();
    // The draft grid reports its display position; -1 is clamped to 0, and no record reports 0.
    if (draftModel_ && row != TDomainTable::npos)
        row = static_cast<std::size_t>(std::max(0, draftModel_->DisplayRow(row)));
    Navigator->UpdateState(row == TDomainTable::npos ? 0 : row, count);
}

void TDomainGrid::Navigate(int button) {
    // The navigator's delete button emits false, unlike the Delete key.
    if (button == TGridNavigator::nbDelete) {
        emit deleteRequested(false);
        return;
    }
    const std::size_t count = table_.RecordCount();
    if (count == 0)
        return;
    // The draft grid moves in the order it shows; the others in the table's order.
    std::size_t at = table_.RecNo();
    if (draftModel_)
        at = static_cast<std::size_t>(std::max(0, draftModel_->DisplayRow(at)));
    // With 50 records, at 45 and a page of 20, Next page goes to min(65, 49) = 49. Prior page from
    // 10 goes to 0, because 10 is not greater than 20.
    const std::size_t page = static_cast<std::size_t>(PageRows());
    std::size_t to = at;
    switch (button) {
        case TGridNavigator::nbFirst:
            to = 0;
            break;
        case TGridNavigator::nbPriorPage:
            to = at > page ? at - page : 0;
            break;
        case TGridNavigator::nbPrior:
            to = at > 0 ? at - 1 : 0;
            break;
        case TGridNavigator::nbNext:
            to = at + 1 < count ? at + 1 : count - 1;
            break;
        case TGridNavigator::nbNextPage:
            to = std::min(at + page, count - 1);
            break;
        case TGridNavigator::nbLast:
            to = count - 1;
            break;
        default:
            return;
    }
    if (draftModel_) {
        // In the draft grid, `to` is a display position and is mapped back to a table row before
        // the move.
        const std::size_t tableRow = draftModel_->TableRow(static_cast<int>(to));
        if (tableRow != TDomainTable::npos)
            table_.MoveTo(tableRow);
    } else {
        table_.MoveTo(to);
    }
}

}  // namespace norvale
