#pragma once

#include <QAbstractTableModel>

#include "domains/TColumn.h"
#include "domains/TDomainTable.h"

namespace norvale {

// The match and full grids' model: rows come from the table on demand, in the table's
// sort order and through its filter, so the model holds nothing but the table.
class TDomainTableModel : public QAbstractTableModel, public ITableObserver {
    Q_OBJECT

public:
    TDomainTableModel(TDomainTable& table, TColumnList columns, QObject* parent = nullptr);
    ~TDomainTableModel() override;

    TDomainTable& Table() { return table_; }
    const TColumnList& Columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void TableDataChanged(TDomainTable& table) override;
    void TableCursorMoved(TDomainTable& table) override;

signals:
    // The table's records changed (reset done); the grid puts its focus back.
    void tableReset();
    void cursorMoved();
    // A row was drawn before the kept values of its column were ready: it shows blank
    // until the owner has them computed (sent once, queued, until they are).
    void valuesNeeded(const TColumn& column);

private:
    TDomainTable& table_;
    TColumnList columns_;
    mutable bool valuesAsked_ = false;
};

// What a grid cell shows of a column for a record: a number or a text.
QVariant CellValue(const TDomainTable& table, TDomainTable::TRecordId id, const TColumn& column);
QVariant CellValue(const TDomainRecordView& record, const TColumn& column);
// The tooltip of a cell: the name in full, the parts of a score; null for the others.
QVariant CellToolTip(const TDomainRecordView& record, const TColumn& column);
// Numbers stand right-aligned, texts as the view puts them.
QVariant CellAlignment(const TColumn& column);
// A list's caption of column c, as a header shows it.
QVariant ColumnCaption(const TColumnList& columns, int c);

}  // namespace norvale
