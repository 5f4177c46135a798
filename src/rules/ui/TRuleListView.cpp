/*
 * The read-only rule list as a QTreeWidget with one top-level item per rule. Each item holds the
 * full TRule under kRuleRole alongside its displayed cells, and RuleOf reads that stored rule back
 * with the item's current check box. Header clicks re-sort through SortByColumn, a stable sort
 * that takes the items out and puts them back; Qt's own sorting stays off. Row indices in
 * CheckToggled and SelectedRow refer to the current item order, and RowsReordered reports when
 * that order changed. Ctrl+C copies through RuleListText, and Ctrl+Delete only emits
 * DeleteRequested.
 */
#include "rules/ui/TRuleListView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

#include "rules/TRuleCells.h"
#include "rules/TRuleListText.h"
#include "util/TAscii.h"
#include "util/qt/TQtText.h"

// Registering TRule as a metatype lets QVariant carry it, which FillItem's setData and RuleOf's
// value<TRule> both depend on.
Q_DECLARE_METATYPE(norvale::TRule)

namespace norvale {

namespace {
// The rule itself, beside the cells shown for it.
constexpr int kRuleRole = Qt::UserRole + 1;

// Bytes with ASCII letters folded, as the domain grids sort.
bool TextLess(const QString& a, const QString& b) {
    // Both strings are converted to std::string before the folded comparison.
    return CompareFolded(FromQ(a), FromQ(b)) < 0;
}
}  // namespace

TRuleListView::TRuleListView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("LV"));
    setColumnCount(kRuleColumnCount);
    QStringList captions;
    for (const std::string_view caption : kRuleColumnCaptions) captions << ToQ(caption);
    setHeaderLabels(captions);
    // The design widths, wider where a caption would be cut in the header's font.
    const QFontMetrics metrics = header()->fontMetrics();
    // The padding is the header margin on both sides plus 8 pixels.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) + 8;
    for (int c = 0; c < kRuleColumnCount; ++c) {
        // The first two columns get 120 pixels, the next two 70, and any later column 50. For
        // example, with a margin metric of 4, margins is 16, so a column-4 caption that is 60
        // pixels wide gets 76 pixels instead of 50.
        const int design = c < 2 ? 120 : c < 4 ? 70 : 50;
        setColumnWidth(c, std::max(design, metrics.horizontalAdvance(captions[c]) + margins));
        headerItem()->setTextAlignment(c,
                                       c < 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    // Sorting is handled by SortByColumn alone; setSortingEnabled(false) also stops Qt from
    // reordering rows on insert.
    header()->setSortIndicatorShown(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    connect(header(), &QHeaderView::sectionClicked, this, &TRuleListView::SortByColumn);
    // itemChanged fires for any change to an item's data, including text and SetAllChecked. Column
    // 0 also reports text changes, so listeners receive the box's current state rather than a
    // guaranteed flip. The row test skips items that are not top-level rows.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        const int row = indexOfTopLevelItem(item);
        if (column == 0 && row >= 0)
            emit CheckToggled(row, item->checkState(0) == Qt::Checked);
    });
}

void TRuleListView::FillItem(QTreeWidgetItem* item, const TRule& rule) {
    // No ItemIsEditable flag is set, so cells cannot be edited in place.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    const TRuleCells cells = CellsOf(rule);
    item->setText(0, ToQ(cells.caption));
    // A row with more sub-items than columns shows the first ones; the rule keeps all.
    for (int c = 1; c < kRuleColumnCount; ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        item->setText(c, i < cells.subItems.size() ? ToQ(cells.subItems[i]) : QString());
        item->setTextAlignment(c, c < 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    // The stored rule's own checked field may go stale once the user clicks the box; RuleOf always
    // takes the box instead.
    item->setData(0, kRuleRole, QVariant::fromValue(rule));
    item->setCheckState(0, rule.checked ? Qt::Checked : Qt::Unchecked);
}

TRule TRuleListView::RuleOf(const QTreeWidgetItem* item) {
    TRule rule = item->data(0, kRuleRole).value<TRule>();
    rule.checked = item->checkState(0) == Qt::Checked;
    return rule;
}

TRuleList TRuleListView::Rows() const {
    TRuleList rows;
    rows.reserve(static_cast<std::size_t>(topLevelItemCount()));
    for (int i = 0; i < topLevelItemCount(); ++i) rows.push_back(RuleOf(topLevelItem(i)));
    return rows;
}

void TRuleListView::SetRows(const TRuleList& rows) {
    // clear deletes the old items. The new ones are added in one batch rather than one insert per
    // rule.
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const TRule& rule : rows) {
        auto* item = new QTreeWidgetItem;
        FillItem(item, rule);
        items << item;
    }
    addTopLevelItems(items);
}

void TRuleListView::AppendRule(const TRule& rule) {
    auto* item = new QTreeWidgetItem;
    FillItem(item, rule);
    addTopLevelItem(item);
}

void TRuleListView::RemoveRow(int row) {
    // takeTopLevelItem returns null for a row out of range, and deleting null does nothing.
    delete takeTopLevelItem(row);
}

void TRuleListView::SetAllChecked(bool checked) {
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

int TRuleListView::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // In single-selection mode there is at most one selected item.
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void TRuleListView::SelectRow(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    setCurrentItem(item);
    item->setSelected(true);
}

void TRuleListView::SortByColumn(int column) {
    // Clicking a new column sorts it ascending; clicking the same column again flips the
    // direction. For example, clicking column 2, then 2, then 0 gives ascending, descending,
    // ascending.
    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
    sortColumn_ = column;
    QTreeWidgetItem* current = currentItem();
    QList<QTreeWidgetItem*> items;
    while (topLevelItemCount() > 0) items << takeTopLevelItem(0);
    std::stable_sort(items.begin(), items.end(),
                     [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         // Descending order swaps the arguments instead of negating the result,
                         // which keeps a strict ordering. Rows with equal text keep their previous
                         // relative order.
                         return sortAscending_ ? TextLess(a->text(column), b->text(column))
                                               : TextLess(b->text(column), a->text(column));
                     });
    addTopLevelItems(items);
    if (current)
        setCurrentItem(current);
    emit RowsReordered();
}

std::string TRuleListView::CopyText() const {
    const int selected = SelectedRow();
    if (selected >= 0)
        return RuleListText({RuleOf(topLevelItem(selected))});
    return RuleListText(Rows());
}

void TRuleListView::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && event->key() == Qt::Key_C) {
        QApplication::clipboard()->setText(ToQ(CopyText()));
        event->accept();
        return;
    }
    if (ctrl && event->key() == Qt::Key_Delete) {
        event->accept();
        // Only the signal is sent; whoever listens decides whether the row is removed.
        emit DeleteRequested();
        return;
    }
    // All other keys, including navigation, go to the default handling.
    QTreeWidget::keyPressEvent(event);
}

}  // namespace norvale
