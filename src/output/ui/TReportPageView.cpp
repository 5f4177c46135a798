/*
 * Shows a TReportLayout as a vertical stack of pages in a scroll area, each page PageStepPx below
 * the last, scaled by zoom_ times the viewport's pixels per millimetre. The vertical scroll value
 * is the pixel offset into that stack; CurrentPage, GoToPage and paintEvent all turn it into page
 * indices by dividing by the step. A fit mode recomputes the zoom from the viewport size on a new
 * layout, on resize and on SetFit, while SetZoom drops back to no fit. CurrentPageChanged is
 * emitted when the page computed after a move differs from lastCurrent_, and SetLayout emits it
 * for page 0 every time.
 */
#include "output/ui/TReportPageView.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>

#include "output/qt/TReportPainter.h"

namespace norvale {

namespace {
constexpr double kMmPerInch = 25.4;
constexpr int kGap = 12;  // around and between the pages
// Offset in pixels of the shadow drawn below and right of each page.
constexpr int kShadow = 3;
// Zoom factor per wheel notch with Ctrl held.
constexpr double kWheelZoomStep = 1.25;
}  // namespace

TReportPageView::TReportPageView(QWidget* parent)
    : QAbstractScrollArea(parent), screen_(std::make_unique<TReportPainter>(viewport())) {
    // A scroll bar that came and went with the fit would change the width it fits to.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The dark role shows in the gaps around the white pages.
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // Strong focus lets Home and End reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

TReportPageView::~TReportPageView() = default;

void TReportPageView::SetLayout(const TReportLayout* layout) {
    layout_ = layout;
    lastCurrent_ = 0;
    // The fit is applied before the scroll ranges are computed, so they use the fitted zoom.
    ApplyFit();
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit CurrentPageChanged(0);
}

std::size_t TReportPageView::PageCount() const {
    return layout_ ? layout_->PageCount() : 0;
}

double TReportPageView::PxPerMm() const {
    // The vertical DPI serves both directions, so a page keeps its proportions.
    return viewport()->logicalDpiY() / kMmPerInch;
}

int TReportPageView::PageWidthPx() const {
    // Example: 210 mm at 3.78 px/mm and zoom 1 is 793.7, rounded to 794 px.
    return layout_ ? static_cast<int>(std::lround(layout_->PageWidth() * PxPerMm() * zoom_)) : 0;
}

int TReportPageView::PageHeightPx() const {
    return layout_ ? static_cast<int>(std::lround(layout_->PageHeight() * PxPerMm() * zoom_)) : 0;
}

int TReportPageView::PageStepPx() const {
    return PageHeightPx() + kGap;
}

void TReportPageView::SetZoom(double zoom) {
    // An explicit zoom ends any fit; ApplyFit puts the fit back after calling this.
    fit_ = TFit::None;
    const std::size_t current = CurrentPage();
    double largest = kMaxZoom;
    // The whole stack must stay within a scroll bar's range.
    if (layout_ && PageCount() > 0)
        largest = std::min(largest, (INT_MAX / 2.0 / static_cast<double>(PageCount()) - kGap) /
                                        (layout_->PageHeight() * PxPerMm()));
    // The low bound never exceeds the high one, which std::clamp requires, even when largest falls
    // below kMinZoom.
    zoom_ = std::clamp(zoom, std::min(kMinZoom, largest), largest);
    UpdateScrollBars();
    // The page read before the change stays at the top after rescaling.
    GoToPage(current);
    viewport()->update();
    emit ZoomChanged(zoom_);
}

void TReportPageView::SetFit(TFit fit) {
    // Leaving fit mode only records it; the zoom stays as it is.
    if (fit == TFit::None) {
        fit_ = fit;
        return;
    }
    const std::size_t current = CurrentPage();
    fit_ = fit;
    ApplyFit();
    UpdateScrollBars();
    GoToPage(current);
    viewport()->update();
}

void TReportPageView::ApplyFit() {
    if (!layout_ || fit_ == TFit::None)
        return;
    // Fits the page into the viewport less kGap on each side: (818 − 24) / 793.7 ≈ 1.0.
    const double toWidth = (viewport()->width() - 2.0 * kGap) / (layout_->PageWidth() * PxPerMm());
    const double toHeight =
        (viewport()->height() - 2.0 * kGap) / (layout_->PageHeight() * PxPerMm());
    const double zoom = fit_ == TFit::Width ? toWidth : std::min(toWidth, toHeight);
    // SetZoom resets fit_ to None, so the mode is saved and restored around it.
    const TFit fit = fit_;
    SetZoom(zoom);
    fit_ = fit;
}

void TReportPageView::UpdateScrollBars() {
    // Computed in long long: one gap at the top plus a step, page and gap, per page; the range is
    // then clamped to int.
    const long long stack = layout_ ? kGap + static_cast<long long>(PageCount()) * PageStepPx() : 0;
    const int height = viewport()->height();
    verticalScrollBar()->setRange(
        0, static_cast<int>(std::clamp<long long>(stack - height, 0, INT_MAX)));
    verticalScrollBar()->setPageStep(height);
    // A scroll-arrow step is a twentieth of a page, at least 1 px.
    verticalScrollBar()->setSingleStep(std::max(1, PageHeightPx() / 20));
    const int width = viewport()->width();
    horizontalScrollBar()->setRange(0, std::max(0, PageWidthPx() + 2 * kGap - width));
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setSingleStep(std::max(1, PageWidthPx() / 20));
}

std::size_t TReportPageView::CurrentPage() const {
    const std::size_t count = PageCount();
    if (count == 0)
        return 0;
    const QScrollBar* bar = verticalScrollBar();
    // At the end of the stack the last page is the one being read, even when smaller
    // pages leave others above it in view.
    if (bar->maximum() > 0 && bar->value() == bar->maximum())
        return count - 1;
    // Probes half a view, or half a step when that is smaller, below the top: at value 900, view
    // 600 and step 1134 the probe is 1200, page 1.
    const long long probe =
        bar->value() + std::min<long long>(viewport()->height(), PageStepPx()) / 2;
    return std::min(count - 1, static_cast<std::size_t>(probe / PageStepPx()));
}

void TReportPageView::GoToPage(std::size_t index) {
    if (PageCount() == 0)
        return;
    // An index past the end goes to the last page.
    index = std::min(index, PageCount() - 1);
    // At this offset the page's top sits kGap below the view's top.
    const long long top = static_cast<long long>(index) * PageStepPx();
    verticalScrollBar()->setValue(static_cast<int>(std::min<long long>(top, INT_MAX)));
    // Called directly, since the scroll bar reports no scroll when its value is already there.
    EmitCurrentPageIfChanged();
}

void TReportPageView::EmitCurrentPageIfChanged() {
    const std::size_t current = CurrentPage();
    if (current != lastCurrent_) {
        lastCurrent_ = current;
        emit CurrentPageChanged(current);
    }
}

void TReportPageView::paintEvent(QPaintEvent* event) {
    if (!layout_)
        return;
    QPainter painter(viewport());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const int width = PageWidthPx();
    const int height = PageHeightPx();
    const int step = PageStepPx();
    const long long top = verticalScrollBar()->value();
    const int left =
        std::max(kGap, (viewport()->width() - width) / 2) - horizontalScrollBar()->value();
    const std::size_t count = PageCount();
    // Starts at the first page that can reach the view: top 1200 and step 1134 give (1200 − 12) /
    // 1134 = page 1.
    for (std::size_t i = static_cast<std::size_t>(std::max<long long>(0, top - kGap) / step);
         i < count; ++i) {
        const long long y = kGap + static_cast<long long>(i) * step - top;
        // Pages below the view's bottom are skipped by ending the loop.
        if (y >= viewport()->height())
            break;
        const QRect page(left, static_cast<int>(y), width, height);
        painter.fillRect(page.translated(kShadow, kShadow), palette().color(QPalette::Shadow));
        // A page of which only the shadow shows is not laid out.
        if (!page.intersects(event->rect()))
            continue;
        painter.fillRect(page, Qt::white);
        painter.save();
        painter.setClipRect(page);
        painter.translate(page.topLeft());
        // PaintPage draws at zoom 1 in viewport pixels; the scale applies the zoom to the rules,
        // the text and the font ascents alike.
        painter.scale(zoom_, zoom_);
        screen_->PaintPage(painter, layout_->Page(i));
        painter.restore();
        ++pagesPainted_;
    }
}

void TReportPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const std::size_t current = CurrentPage();
    ApplyFit();
    UpdateScrollBars();
    if (fit_ != TFit::None)
        GoToPage(current);
}

void TReportPageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Each 120 units of angleDelta is one notch: one notch up multiplies the zoom by 1.25, one
        // down divides it.
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0)
            SetZoom(zoom_ * std::pow(kWheelZoomStep, notches));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void TReportPageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Home:
            GoToPage(0);
            break;
        case Qt::Key_End:
            // End on an empty view asks for page 0, which GoToPage ignores.
            GoToPage(PageCount() == 0 ? 0 : PageCount() - 1);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    event->accept();
}

void TReportPageView::scrollContentsBy(int, int) {
    // The deltas go unused: paintEvent reads the scroll values itself, so the whole viewport is
    // repainted.
    viewport()->update();
    EmitCurrentPageIfChanged();
}

}  // namespace norvale
