/*
 * Shows the table's records from its own list of record and id pairs, which it sorts for display
 * without changing the table's order. Reload rebuilds that list in the table's row order and
 * reapplies the last sort. Each table data change resets the model through Reload. TableRow and
 * DisplayRow translate between display rows and table rows through record ids. sort moves the
 * persistent indexes, such as the selection and the current cell, with their records.
 */
#include "app/TDraftTableModel.h"

#include <algorithm>

#include "app/TDomainTableModel.h"
#include "util/qt/TQtText.h"

namespace norvale {

TDraftTableModel::TDraftTableModel(TDomainTable& table, TColumnList columns, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)) {
    table_.AddObserver(this);
    Reload();
}

TDraftTableModel::~TDraftTableModel() {
    table_.RemoveObserver(this);
}

void TDraftTableModel::Reload() {
    rows_.clear();
    const std::size_t n = table_.RecordCount();
    rows_.reserve(n);
    for (std::size_t row = 0; row < n; ++row) {
        const auto id = table_.RecordAtRow(row);
        rows_.push_back({table_.RecordOf(id), id});
    }
    SortRows();
}

void TDraftTableModel::SortRows() {
    // A negative sort column means no sort has been asked for, so the rows keep the table's order.
    if (sortColumn_ < 0)
        return;
    const TColumn& column = columns_[static_cast<std::size_t>(sortColumn_)].Column;
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    // The two buffers are reused across comparisons and cleared each time, so no string is created
    // per comparison.
    std::string x, y;
    // The sort is stable, so rows with equal keys keep their previous relative order, which after
    // Reload is the table's order.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const TRow& a, const TRow& b) {
        int c = 0;
        if (column.SortKey == TSortKey::Number) {
            const std::int64_t p = column.Number(a.record.View());
            const std::int64_t q = column.Number(b.record.View());
            // This gives -1, 0 or 1 without subtracting, which could overflow int64. For example,
            // p=3 and q=7 give 0-1 = -1.
            c = (p > q) - (p < q);
        } else if (column.SortKey == TSortKey::Date) {
            x.clear();
            y.clear();
            column.AppendText(a.record.View(), x);
            column.AppendText(b.record.View(), y);
            // Dates are compared through their displayed text using the Date rule of CompareTexts.
            c = CompareTexts(TSortKey::Date, x, y);
        } else {
            x.clear();
            y.clear();
            column.AppendText(a.record.View(), x);
            column.AppendText(b.record.View(), y);
            // Display sorting follows the user's locale, like the text it shows.
            c = QString::localeAwareCompare(ToQ(x), ToQ(y));
        }
        // Equal keys return false in both directions, so descending order also keeps ties in their
        // previous order.
        return descending ? c > 0 : c < 0;
    });
}

std::size_t TDraftTableModel::TableRow(int displayRow) const {
    if (displayRow < 0 || static_cast<std::size_t>(displayRow) >= rows_.size())
        return TDomainTable::npos;
    return table_.RowOfRecord(rows_[static_cast<std::size_t>(displayRow)].id);
}

// The lookup scans the stored rows one by one. It returns -1 for a table row out of range or a
// record absent from the list.
int TDraftTableModel::DisplayRow(std::size_t tableRow) const {
    if (tableRow >= table_.RecordCount())
        return -1;
    const auto id = table_.RecordAtRow(tableRow);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int TDraftTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TDraftTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDraftTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Cells read the stored record, not the table, so they show what the last Reload took.
    const TDomainRecord& r = rows_[static_cast<std::size_t>(index.row())].record;
    const TColumn& column = columns_[static_cast<std::size_t>(index.column())].Column;
    if (role == Qt::DisplayRole)
        return CellValue(r.View(), column);
    // Only the score column has a tooltip here.
    if (role == Qt::ToolTipRole && column == kScoreColumn)
        return CellToolTip(r.View(), column);
    if (role == Qt::TextAlignmentRole)
        return CellAlignment(column);
    return {};
}

QVariant TDraftTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return ColumnCaption(columns_, section);
}

void TDraftTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount())
        return;
    // The announcement comes before the persistent indexes are read, and each index's record id is
    // noted so it can be found again after sorting.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<TDomainTable::TRecordId> ids;
    for (const QModelIndex& i : before) ids.push_back(rows_[static_cast<std::size_t>(i.row())].id);
    sortColumn_ = column;
    sortOrder_ = order;
    SortRows();
    QModelIndexList after;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        int row = 0;
        while (row < static_cast<int>(rows_.size()) &&
               rows_[static_cast<std::size_t>(row)].id != ids[k])
            ++row;
        // Each index keeps its column; only its row follows the record.
        after << index(row, before[static_cast<qsizetype>(k)].column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TDraftTableModel::TableDataChanged(TDomainTable&) {
    beginResetModel();
    // Rebuilding between begin and end keeps views from reading the list while it is half rebuilt,
    // and Reload reapplies the current sort.
    Reload();
    endResetModel();
    emit tableReset();
}

void TDraftTableModel::TableCursorMoved(TDomainTable&) {
    emit cursorMoved();
}

}  // namespace norvale
