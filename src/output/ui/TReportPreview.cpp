/*
 * A dialog that previews a report as the printer will lay it out: a TReportPainter bound to the
 * printer measures the text, a TReportLayout is built for the printer's paper, and a
 * TReportPageView paints it on screen. The toolbar actions drive the view's page moves, zoom and
 * fit, and the view's CurrentPageChanged signal flows back through ShowCurrentPage into the page
 * spin box and the enabled state of the page actions. A change of orientation, from the toolbar or
 * from the printer dialog behind OnPrint, reaches the printer and triggers Relayout, which builds
 * a new layout for the paper and hands it to the view.
 */
#include "output/ui/TReportPreview.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <climits>
#include <optional>

#include "output/qt/TReportPainter.h"
#include "output/ui/TReportPageView.h"

namespace norvale {

namespace {

// Each Zoom In or Zoom Out press multiplies or divides by this: three Zoom In presses give 1.25³ ≈
// 1.95.
constexpr double kZoomStep = 1.25;

// An action with an icon shows the icon alone and its text as the tooltip.
QAction* AddAction(QToolBar* bar, const QString& text, const QKeySequence& shortcut,
                   std::optional<QStyle::StandardPixmap> icon = std::nullopt) {
    QAction* action = bar->addAction(text);
    if (icon)
        action->setIcon(bar->style()->standardIcon(*icon));
    // Without a shortcut no tooltip is set here, so the tooltip stays the action's text.
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setToolTip(
            QStringLiteral("%1 (%2)").arg(text, shortcut.toString(QKeySequence::NativeText)));
    }
    return action;
}

}  // namespace

TReportPreview::TReportPreview(const TDomainTable& table, QPrinter& printer, std::string dateText,
                               std::vector<TColumn> extraColumns, QWidget* parent)
    : QDialog(parent),
      table_(table),
      printer_(printer),
      dateText_(std::move(dateText)),
      extraColumns_(std::move(extraColumns)),
      // Measured with the printer's fonts, so that what is clipped here is clipped there.
      measure_(std::make_unique<TReportPainter>(&printer)) {
    // Adds a maximise button and removes the context-help button from the title bar.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    FirstPage = AddAction(bar, QStringLiteral("First Page"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                          QStyle::SP_MediaSkipBackward);
    PreviousPage = AddAction(bar, QStringLiteral("Previous Page"), QKeySequence(Qt::Key_PageUp),
                             QStyle::SP_MediaSeekBackward);
    PageNumber = new QSpinBox(bar);
    PageNumber->setObjectName(QStringLiteral("PageNumber"));
    // Without keyboard tracking, typing 12 jumps once to page 12 when editing ends, not first to
    // page 1.
    PageNumber->setKeyboardTracking(false);
    bar->addWidget(PageNumber);
    PageTotal = new QLabel(bar);
    PageTotal->setObjectName(QStringLiteral("PageTotal"));
    bar->addWidget(PageTotal);
    NextPage = AddAction(bar, QStringLiteral("Next Page"), QKeySequence(Qt::Key_PageDown),
                         QStyle::SP_MediaSeekForward);
    LastPage = AddAction(bar, QStringLiteral("Last Page"), QKeySequence(Qt::CTRL | Qt::Key_End),
                         QStyle::SP_MediaSkipForward);
    bar->addSeparator();
    ZoomOut = AddAction(bar, QStringLiteral("Zoom Out"), QKeySequence::ZoomOut);
    ZoomIn = AddAction(bar, QStringLiteral("Zoom In"), QKeySequence::ZoomIn);
    FitWidth = AddAction(bar, QStringLiteral("Fit Width"), {});
    FitPage = AddAction(bar, QStringLiteral("Fit Page"), {});
    bar->addSeparator();
    Portrait = AddAction(bar, QStringLiteral("Portrait"), {});
    Landscape = AddAction(bar, QStringLiteral("Landscape"), {});
    // The group is exclusive, so exactly one of Portrait and Landscape stays checked.
    auto* orientation = new QActionGroup(this);
    for (QAction* action : {Portrait, Landscape}) {
        action->setCheckable(true);
        orientation->addAction(action);
    }
    (printer_.pageLayout().orientation() == QPageLayout::Landscape ? Landscape : Portrait)
        ->setChecked(true);
    bar->addSeparator();
    PrintReport = AddAction(bar, QStringLiteral("Print..."), QKeySequence::Print);

    View = new TReportPageView(this);
    View->setObjectName(QStringLiteral("PreviewPages"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(View, 1);

    connect(FirstPage, &QAction::triggered, this, [this] { View->GoToPage(0); });
    connect(PreviousPage, &QAction::triggered, this, [this] {
        const std::size_t current = View->CurrentPage();
        // On the first page, Previous stays there.
        View->GoToPage(current == 0 ? 0 : current - 1);
    });
    connect(NextPage, &QAction::triggered, this,
            [this] { View->GoToPage(View->CurrentPage() + 1); });
    connect(LastPage, &QAction::triggered, this,
            [this] { View->GoToPage(View->PageCount() == 0 ? 0 : View->PageCount() - 1); });
    connect(PageNumber, &QSpinBox::valueChanged, this, [this](int number) {
        // ShowCurrentPage sets this spin box whenever the view moves; without the check that echo
        // would call GoToPage again and snap a half-scrolled view to a page top.
        if (number >= 1 && static_cast<std::size_t>(number) != View->CurrentPage() + 1)
            View->GoToPage(static_cast<std::size_t>(number - 1));
    });
    connect(View, &TReportPageView::CurrentPageChanged, this, &TReportPreview::ShowCurrentPage);
    connect(ZoomIn, &QAction::triggered, this, [this] { View->SetZoom(View->Zoom() * kZoomStep); });
    connect(ZoomOut, &QAction::triggered, this,
            [this] { View->SetZoom(View->Zoom() / kZoomStep); });
    connect(FitWidth, &QAction::triggered, this,
            [this] { View->SetFit(TReportPageView::TFit::Width); });
    connect(FitPage, &QAction::triggered, this,
            [this] { View->SetFit(TReportPageView::TFit::Page); });
    connect(orientation, &QActionGroup::triggered, this, [this](QAction* chosen) {
        const auto wanted = chosen == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        // A click on the already checked orientation changes nothing and lays nothing out.
        if (printer_.pageLayout().orientation() != wanted) {
            printer_.setPageOrientation(wanted);
            Relayout();
        }
    });
    connect(PrintReport, &QAction::triggered, this, [this] {
        if (!OnPrint)
            return;
        const QPageLayout::Orientation before = printer_.pageLayout().orientation();
        OnPrint();
        // The printer dialog may have turned the paper of a print the user then called off.
        if (!isVisible() || printer_.pageLayout().orientation() == before)
            return;
        (printer_.pageLayout().orientation() == QPageLayout::Landscape ? Landscape : Portrait)
            ->setChecked(true);
        Relayout();
    });

    // The layout exists before the first resize, so the view's fit has a page to measure.
    Relayout();
    // Room for a whole page's width at its real size where the screen allows it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Four fifths of the primary screen's free area, capped at 900 by 1000; without a screen, 900
    // by 700.
    const QSize room = screen ? screen->availableSize() * 4 / 5 : QSize(900, 700);
    resize(std::min(room.width(), 900), std::min(room.height(), 1000));
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::Relayout() {
    const QRectF paper = printer_.pageLayout().fullRect(QPageLayout::Millimeter);
    auto layout = std::make_unique<TReportLayout>(table_, dateText_, *measure_, paper.width(),
                                                  paper.height(), extraColumns_);
    // The view gets the new layout before the assignment below frees the old one, so its pointer
    // never dangles.
    View->SetLayout(layout.get());
    layout_ = std::move(layout);
    // The spin box takes int, so the page count is capped at INT_MAX.
    const int pages = static_cast<int>(std::min<std::size_t>(layout_->PageCount(), INT_MAX));
    PageNumber->setRange(1, pages);
    PageTotal->setText(QStringLiteral(" of %1 ").arg(pages));
    // SetLayout has moved the view to page 0; this brings the toolbar into step.
    ShowCurrentPage(View->CurrentPage());
}

void TReportPreview::ShowCurrentPage(std::size_t index) {
    // Index 0 shows as 1; setValue runs only on a change, so an equal value emits nothing.
    const int number = static_cast<int>(std::min<std::size_t>(index + 1, INT_MAX));
    if (PageNumber->value() != number)
        PageNumber->setValue(number);
    FirstPage->setEnabled(index > 0);
    PreviousPage->setEnabled(index > 0);
    // With five pages at index 4, Next and Last are disabled.
    NextPage->setEnabled(index + 1 < View->PageCount());
    LastPage->setEnabled(index + 1 < View->PageCount());
}

}  // namespace norvale
