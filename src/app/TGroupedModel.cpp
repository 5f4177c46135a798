/*
 * A two-level tree over a TDomainTable: top rows are groups of equal values in one column, and
 * their children are the table's rows. Rebuild fills groups_ plus groupOfRow_ and placeOfRow_,
 * which map a table row to its group and its place there. An index's internal id is 0 for a group
 * and g + 1 for a record under group g. As the table's observer, it rebuilds with a model reset on
 * every data change and passes cursor moves on.
 */
#include "app/TGroupedModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>
#include <unordered_map>

#include "app/TDomainTableModel.h"
#include "util/TAscii.h"
#include "util/qt/TQtText.h"

namespace norvale {

TGroupedModel::TGroupedModel(TDomainTable& table, TColumnList columns, int groupColumn,
                             QObject* parent)
    : QAbstractItemModel(parent),
      table_(table),
      columns_(std::move(columns)),
      groupColumn_(groupColumn) {
    // Registered for its whole life; the destructor removes it from the table.
    table_.AddObserver(this);
    Rebuild();
}

TGroupedModel::~TGroupedModel() {
    table_.RemoveObserver(this);
}

void TGroupedModel::Rebuild() {
    groups_.clear();
    const std::size_t n = table_.RecordCount();
    // Both maps are sized to the table's row count, so IndexOfTableRow can range-check against
    // them.
    groupOfRow_.assign(n, 0);
    placeOfRow_.assign(n, 0);
    // Values that differ only in letter case fall into one group, as the filter and
    // the sort treat them as one.
    const TColumn& column = columns_[static_cast<std::size_t>(groupColumn_)].Column;
    // Numeric columns group on the integer value; text columns group on a lower-cased key. A group
    // keeps the spelling seen first, so "Shop" then "shop" form one group shown as "Shop".
    const bool numbers = column.Numeric();
    std::unordered_map<std::string, std::uint32_t> byKey;
    std::unordered_map<std::int64_t, std::uint32_t> byNumber;
    std::vector<std::int64_t> numberOf;  // by group
    std::string scratch;
    for (std::size_t row = 0; row < n; ++row) {
        const auto id = table_.RecordAtRow(row);
        std::uint32_t g = 0;
        if (numbers) {
            const std::int64_t v = column.NumberOf(table_, id);
            // A new value gets the next group index; for example, values 5, 3, 5 make group 0 for
            // 5 and group 1 for 3, and row 2 joins group 0.
            const auto [it, added] =
                byNumber.try_emplace(v, static_cast<std::uint32_t>(groups_.size()));
            if (added) {
                groups_.push_back({std::to_string(v), {}});
                numberOf.push_back(v);
            }
            g = it->second;
        } else {
            const std::string_view v = column.TextOf(table_, id, scratch);
            const auto [it, added] =
                byKey.try_emplace(LowerAscii(v), static_cast<std::uint32_t>(groups_.size()));
            if (added)
                groups_.push_back({std::string(v), {}});
            g = it->second;
        }
        // Rows are appended in table order, which is the order they keep inside their group.
        groups_[g].rows.push_back(static_cast<std::uint32_t>(row));
    }
    std::vector<std::uint32_t> order(groups_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // The groups in the order the table would sort their column, turned round while the
    // table is sorted on it descending; the rows inside each keep the table's order.
    const TColumn* sortColumn = table_.SortColumn();
    const bool descending =
        sortColumn && *sortColumn == column && table_.SortOrder() == TSortOrder::Descending;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        // Numbers compare three-way as (a > b) - (a < b); texts use CompareTexts with the column's
        // sort key.
        const int c = numbers ? (numberOf[a] > numberOf[b]) - (numberOf[a] < numberOf[b])
                              : CompareTexts(column.SortKey, groups_[a].value, groups_[b].value);
        return descending ? c > 0 : c < 0;
    });
    std::vector<TGroup> sorted;
    sorted.reserve(groups_.size());
    for (std::uint32_t i : order) sorted.push_back(std::move(groups_[i]));
    // Once the groups are reordered, the maps are refilled: with groups [3, 5], row 0 (value 5)
    // maps to group 1, place 0, and row 2 to group 1, place 1.
    groups_ = std::move(sorted);
    for (std::uint32_t g = 0; g < groups_.size(); ++g) {
        const auto& rows = groups_[g].rows;
        for (std::uint32_t k = 0; k < rows.size(); ++k) {
            groupOfRow_[rows[k]] = g;
            placeOfRow_[rows[k]] = k;
        }
    }
}

std::size_t TGroupedModel::TableRow(const QModelIndex& index) const {
    // Group headers and invalid indexes have no table row.
    if (!index.isValid() || index.internalId() == 0)
        return TDomainTable::npos;
    const auto& group = groups_[static_cast<std::size_t>(index.internalId() - 1)];
    return group.rows[static_cast<std::size_t>(index.row())];
}

QModelIndex TGroupedModel::IndexOfTableRow(std::size_t row, int column) const {
    // Rows past the last Rebuild get an invalid index.
    if (row >= groupOfRow_.size())
        return {};
    return createIndex(static_cast<int>(placeOfRow_[row]), column, quintptr(groupOfRow_[row]) + 1);
}

QModelIndex TGroupedModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    // Top-level indexes exist only for existing groups and carry id 0.
    if (!parent.isValid()) {
        if (static_cast<std::size_t>(row) >= groups_.size())
            return {};
        return createIndex(row, column, quintptr(0));
    }
    // Children hang only off a group's column-0 index; records have no children.
    if (parent.internalId() != 0 || parent.column() != 0)
        return {};
    const std::size_t g = static_cast<std::size_t>(parent.row());
    if (g >= groups_.size() || static_cast<std::size_t>(row) >= groups_[g].rows.size())
        return {};
    return createIndex(row, column, quintptr(g) + 1);
}

QModelIndex TGroupedModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // A record's parent is its group's row, id - 1, at column 0.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
}

int TGroupedModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(groups_.size());
    // Only a group's column-0 index reports children.
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return static_cast<int>(groups_[static_cast<std::size_t>(parent.row())].rows.size());
}

int TGroupedModel::columnCount(const QModelIndex&) const {
    return static_cast<int>(columns_.size());
}

QVariant TGroupedModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // A group row shows in column 0 as caption, value and count, for example "Extension: com
    // (12)", in white Tahoma 10 on grey.
    if (index.internalId() == 0) {
        const TGroup& g = groups_[static_cast<std::size_t>(index.row())];
        switch (role) {
            case Qt::DisplayRole:
                if (index.column() != 0)
                    return {};
                return QStringLiteral("%1: %2  (%3)")
                    .arg(ColumnCaption(columns_, groupColumn_).toString(), ToQ(g.value))
                    .arg(g.rows.size());
            case Qt::BackgroundRole:
                return QBrush(QColor(128, 128, 128));
            case Qt::ForegroundRole:
                return QBrush(Qt::white);
            case Qt::FontRole:
                return QFont(QStringLiteral("Tahoma"), 10);
            default:
                return {};
        }
    }
    const TColumn& column = columns_[static_cast<std::size_t>(index.column())].Column;
    if (role == Qt::DisplayRole)
        return CellValue(table_, table_.RecordAtRow(TableRow(index)), column);
    if (role == Qt::TextAlignmentRole)
        return CellAlignment(column);
    return {};
}

QVariant TGroupedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return ColumnCaption(columns_, section);
}

void TGroupedModel::TableDataChanged(TDomainTable&) {
    // The reset around Rebuild makes views drop every index, as all group and place numbers may
    // change.
    beginResetModel();
    Rebuild();
    endResetModel();
    emit tableReset();
}

void TGroupedModel::TableCursorMoved(TDomainTable&) {
    emit cursorMoved();
}

}  // namespace norvale
