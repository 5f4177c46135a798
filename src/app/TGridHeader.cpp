/*
 * A horizontal header that keeps a strip under its sections for one line editor per column and
 * reports each editor's text as filterTextChanged with the column's index. sizeHint adds the
 * strip's height, paintSection draws the sections only above it, and paintEvent fills it with the
 * base colour. PlaceEditors sets each editor under its section whenever sections resize or move,
 * the geometry changes, the header is resized or it repaints after a sideways scroll. The mouse
 * handlers keep presses in the strip from sorting or opening the menu. When dragging is on, they
 * turn a mostly vertical drag from inside a section into a drag that carries the column's index.
 */
#include "app/TGridHeader.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "domains/TColumnFilter.h"
#include "util/qt/TQtText.h"

namespace norvale {

TGridHeader::TGridHeader(const TColumnList& columns, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
    // Clickable sections are what make a header click mean something; sections are not highlighted
    // for selected cells.
    setSectionsClickable(true);
    setHighlightSections(false);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        // The column's filter kind only picks which tooltip its editor gets.
        const bool comparison =
            columns[static_cast<std::size_t>(c)].Column.FilterKind == TFilterKind::Comparison;
        auto* editor = new QLineEdit(this);
        // Editors are named by column index (FilterEditor0, FilterEditor1, ...), so each can be
        // found by name.
        editor->setObjectName(QStringLiteral("FilterEditor%1").arg(c));
        editor->setClearButtonEnabled(true);
        editor->setFrame(true);
        editor->setPlaceholderText(ToQ(FilterHint(columns[static_cast<std::size_t>(c)].Column)));
        editor->setToolTip(
            comparison
                ? QStringLiteral("Compare with <, <=, >, >=, = or give a range a..b")
                : QStringLiteral("\"*\" stands for any run of characters; letter case is ignored"));
        // The lambda captures the column index, so every keystroke reports which column's text
        // changed.
        connect(editor, &QLineEdit::textChanged, this,
                [this, c](const QString& text) { emit filterTextChanged(c, text); });
        editors_.push_back(editor);
    }
    // The strip is one editor high; with no columns, a throwaway QLineEdit supplies the height.
    filterHeight_ =
        editors_.empty() ? QLineEdit().sizeHint().height() : editors_[0]->sizeHint().height();
    // Each of these signals can shift where sections sit, so the editors are placed again.
    connect(this, &QHeaderView::sectionResized, this, &TGridHeader::PlaceEditors);
    connect(this, &QHeaderView::sectionMoved, this, &TGridHeader::PlaceEditors);
    connect(this, &QHeaderView::geometriesChanged, this, &TGridHeader::PlaceEditors);
}

// The column must be in range, as FilterEditor indexes the vector without a check. The blocker
// silences textChanged until it goes out of scope, so no filterTextChanged is sent.
void TGridHeader::SetFilterText(int column, const QString& text) {
    QLineEdit* e = FilterEditor(column);
    const QSignalBlocker block(e);
    e->setText(text);
    SetFilterError(column, {});
}

void TGridHeader::ClearFilterTexts() {
    // Each editor is emptied silently and loses its error mark.
    for (int c = 0; c < static_cast<int>(editors_.size()); ++c) SetFilterText(c, {});
}

void TGridHeader::SetFilterError(int column, const QString& message) {
    QLineEdit* e = FilterEditor(column);
    // The property records the mark on the editor, and the style sheet tints it. A non-empty
    // message replaces the editor's tooltip.
    e->setProperty("filterError", !message.isEmpty());
    e->setStyleSheet(message.isEmpty() ? QString()
                                       : QStringLiteral("QLineEdit { background: #ffd7d7; }"));
    if (!message.isEmpty())
        e->setToolTip(message);
}

QSize TGridHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // The view leaves room for the sections and the strip together.
    s.setHeight(s.height() + filterHeight_);
    return s;
}

void TGridHeader::PlaceEditors() {
    // Editors sit in the bottom filterHeight_ pixels; for example, a header 52 high with a 22
    // strip puts them at y = 30.
    const int top = height() - filterHeight_;
    for (int c = 0; c < static_cast<int>(editors_.size()); ++c) {
        QLineEdit* e = editors_[static_cast<std::size_t>(c)];
        // Editors whose sections are hidden, or that lie past the model's column count, are
        // hidden.
        if (isSectionHidden(c) || c >= count()) {
            e->hide();
            continue;
        }
        // sectionViewportPosition includes the horizontal scroll offset, so the editor's x follows
        // the scrolled section.
        e->setGeometry(sectionViewportPosition(c), top, sectionSize(c), filterHeight_);
        e->show();
    }
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QRect top = rect;
    // Only the part above the strip is passed on, so section backgrounds never cover the editors.
    top.setHeight(rect.height() - filterHeight_);
    QHeaderView::paintSection(painter, top, logicalIndex);
}

void TGridHeader::paintEvent(QPaintEvent* event) {
    {
        // The painter lives in its own scope, so it ends before the base class paints the same
        // viewport.
        QPainter p(viewport());
        p.fillRect(QRect(0, height() - filterHeight_, width(), filterHeight_), palette().base());
    }
    QHeaderView::paintEvent(event);
}

bool TGridHeader::viewportEvent(QEvent* event) {
    // Scrolling sideways moves the sections; the editors follow.
    const bool r = QHeaderView::viewportEvent(event);
    if (event->type() == QEvent::Paint)
        PlaceEditors();
    return r;
}

void TGridHeader::resizeEvent(QResizeEvent* event) {
    QHeaderView::resizeEvent(event);
    // A new height moves the strip's top, so the editors must follow.
    PlaceEditors();
}

void TGridHeader::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The strip of the filter row is not part of the sections: no sorting from there.
    if (InFilterRow(pos))
        return;
    // A press that is not a drag candidate leaves no stale section for mouseMoveEvent.
    pressedSection_ = -1;
    if (event->button() == Qt::LeftButton) {
        const int section = logicalIndexAt(pos);
        // Not next to a section's edge, where a press starts a resize.
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this) + 2;
        if (section >= 0 && logicalIndexAt(pos.x() - grip) == section &&
            logicalIndexAt(pos.x() + grip) == section) {
            pressedSection_ = section;
            pressPos_ = pos;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void TGridHeader::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (dragEnabled_ && pressedSection_ >= 0 && (event->buttons() & Qt::LeftButton)) {
        const QPoint d = pos - pressPos_;
        // For example, with a drag distance of 10, a move of (3, 12) starts a drag and (15, 12)
        // does not. Horizontal moves stay with QHeaderView for moving and resizing sections.
        if (std::abs(d.y()) > QApplication::startDragDistance() &&
            std::abs(d.y()) > std::abs(d.x())) {
            const int section = pressedSection_;
            pressedSection_ = -1;
            auto* mime = new QMimeData;
            // The payload is the logical index as decimal text, for example "3".
            mime->setData(kColumnMime, QByteArray::number(section));
            auto* drag = new QDrag(this);
            drag->setMimeData(mime);
            // The drag image is the section alone, without its editor.
            const QRect r(sectionViewportPosition(section), 0, sectionSize(section),
                          height() - filterHeight_);
            drag->setPixmap(viewport()->grab(r));
            // The hot spot keeps the cursor at the same point on the image where the section was
            // grabbed.
            drag->setHotSpot(pos - r.topLeft());
            drag->exec(Qt::MoveAction);
            // The drop ends the press; the section must not count as clicked.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1000, -1000),
                                QPointF(-1000, -1000), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QHeaderView::mouseReleaseEvent(&release);
            return;
        }
    }
    QHeaderView::mouseMoveEvent(event);
}

void TGridHeader::mouseReleaseEvent(QMouseEvent* event) {
    // Any release ends a drag candidate.
    pressedSection_ = -1;
    QHeaderView::mouseReleaseEvent(event);
}

void TGridHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click in the strip does not reach the base class.
    if (InFilterRow(event->position().toPoint()))
        return;
    QHeaderView::mouseDoubleClickEvent(event);
}

void TGridHeader::contextMenuEvent(QContextMenuEvent* event) {
    // No menu opens outside a section or over the strip; otherwise the column and the global
    // position go out with columnMenuRequested, and no default menu is shown.
    const int section = logicalIndexAt(event->pos());
    if (section < 0 || InFilterRow(event->pos()))
        return;
    emit columnMenuRequested(section, event->globalPos());
}

}  // namespace norvale
