/*
 * Supplies the cell helpers that both grid models share (value, tooltip, alignment, caption) and
 * the model that reads each cell from the table at the moment it is drawn. The model registers as
 * the table's observer on construction and unregisters on destruction. It turns a table change
 * into an empty model reset followed by tableReset, and a cursor move into cursorMoved. A cell of
 * a kept column whose values are not ready shows blank and triggers one queued valuesNeeded.
 */
#include "app/TDomainTableModel.h"

#include <QMetaObject>
#include <limits>

#include "insight/TNameInsight.h"
#include "util/qt/TQtText.h"

namespace norvale {

namespace {
// Small numbers travel as int and larger ones as qlonglong: 5 becomes int 5, while 3000000000,
// above 2147483647, becomes qlonglong.
QVariant NumberValue(std::int64_t number) {
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
        return static_cast<int>(number);
    return static_cast<qlonglong>(number);
}
}  // namespace

QVariant CellValue(const TDomainTable& table, TDomainTable::TRecordId id, const TColumn& column) {
    if (column.Numeric())
        return NumberValue(column.NumberOf(table, id));
    // The scratch string gives TextOf storage to use and stays alive until ToQ has converted what
    // TextOf returned.
    std::string scratch;
    return ToQ(column.TextOf(table, id, scratch));
}

QVariant CellValue(const TDomainRecordView& record, const TColumn& column) {
    if (column.Numeric())
        return NumberValue(column.Number(record));
    std::string text;
    column.AppendText(record, text);
    return ToQ(text);
}

QVariant CellToolTip(const TDomainRecordView& record, const TColumn& column) {
    if (column.IsField(TDomainField::Domain))
        return ToQ(record.Domain);
    // The score tooltip rebuilds the score from the domain and the record's words column, then
    // shows its total followed by the description of its parts.
    if (column == kScoreColumn) {
        const TScoreParts parts =
            ScoreName(record.Domain, static_cast<int>(kWordsColumn.Number(record)));
        return ToQ("Score " + std::to_string(parts.Total()) + " = " + parts.Describe());
    }
    return {};
}

QVariant CellAlignment(const TColumn& column) {
    // Non-numeric columns return null so the view keeps its default alignment.
    if (!column.Numeric())
        return {};
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
}

QVariant ColumnCaption(const TColumnList& columns, int c) {
    // A negative or too-large section gives a null caption rather than reading past the list.
    if (c < 0 || static_cast<std::size_t>(c) >= columns.size())
        return {};
    return ToQ(columns[static_cast<std::size_t>(c)].ShownCaption());
}

TDomainTableModel::TDomainTableModel(TDomainTable& table, TColumnList columns, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)) {
    table_.AddObserver(this);
}

TDomainTableModel::~TDomainTableModel() {
    table_.RemoveObserver(this);
}

int TDomainTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // A view counts rows in int; a list beyond that shows its first 2^31-1 rows.
    const std::size_t n = table_.RecordCount();
    return n > static_cast<std::size_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(n);
}

int TDomainTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDomainTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const TColumn& column = columns_[static_cast<std::size_t>(index.column())].Column;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // The blank is returned for every cell of the column until the table reports the kept
        // values ready.
        if (column.Source.IsKept() && !table_.KeptReady(*column.Source.Kept)) {
            // One paint draws many cells, and the flag lets only the first of them schedule the
            // signal. The flag is cleared when the queued call runs, so a later paint can ask
            // again if the values are still not ready.
            if (!valuesAsked_) {
                valuesAsked_ = true;
                // The cast is needed because data is const. The lambda copies the column and runs
                // from the event loop after the paint returns.
                auto* self = const_cast<TDomainTableModel*>(this);
                QMetaObject::invokeMethod(
                    self,
                    [self, column] {
                        self->valuesAsked_ = false;
                        emit self->valuesNeeded(column);
                    },
                    Qt::QueuedConnection);
            }
            return {};
        }
        // The view row is mapped to a record id on each call, so cells follow the table's current
        // sort and filter.
        const auto id = table_.RecordAtRow(static_cast<std::size_t>(index.row()));
        // The name is the one value long enough to be cut by its column; a score has
        // parts to show.
        if (role == Qt::ToolTipRole)
            return CellToolTip(table_.ViewOf(id), column);
        return CellValue(table_, id, column);
    }
    if (role == Qt::TextAlignmentRole)
        return CellAlignment(column);
    return {};
}

QVariant TDomainTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return ColumnCaption(columns_, section);
}

void TDomainTableModel::TableDataChanged(TDomainTable&) {
    // The table has already changed under us; a reset is the only honest signal, and
    // it costs nothing per row.
    beginResetModel();
    endResetModel();
    // The signal is sent after endResetModel, so receivers already see the new row count.
    emit tableReset();
}

void TDomainTableModel::TableCursorMoved(TDomainTable&) {
    emit cursorMoved();
}

}  // namespace norvale
