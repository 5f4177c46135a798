#pragma once

#include <QAbstractScrollArea>
#include <cstddef>
#include <memory>

#include "output/TReportLayout.h"

namespace norvale {

class TReportPainter;

// The pages of a report one below the other, as a scrolled paper stack. Only the pages
// in view are laid out and painted, each time they come into view, so a report of tens
// of thousands of pages opens as fast as one of a single page.
class TReportPageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class TFit { Width, Page, None };

    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 4.0;

    explicit TReportPageView(QWidget* parent = nullptr);
    ~TReportPageView() override;

    // The report to show, from its first page; nullptr shows nothing. The layout must
    // outlive the view or be replaced first.
    void SetLayout(const TReportLayout* layout);
    std::size_t PageCount() const;

    // 1.0 shows the paper at its real size on the screen.
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    TFit Fit() const { return fit_; }
    void SetFit(TFit fit);

    // The page at the middle of the view, 0-based.
    std::size_t CurrentPage() const;
    void GoToPage(std::size_t index);

    // Pages painted since the view was made, a page painted again counting again; what
    // shows that painting follows the scrolling.
    std::size_t PagesPainted() const { return pagesPainted_; }

signals:
    void CurrentPageChanged(std::size_t index);
    void ZoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double PxPerMm() const;
    int PageWidthPx() const;
    int PageHeightPx() const;
    // From the top of one page to the top of the next.
    int PageStepPx() const;
    void ApplyFit();
    void UpdateScrollBars();
    void EmitCurrentPageIfChanged();

    const TReportLayout* layout_ = nullptr;
    std::unique_ptr<TReportPainter> screen_;
    double zoom_ = 1.0;
    TFit fit_ = TFit::Width;
    std::size_t pagesPainted_ = 0;
    std::size_t lastCurrent_ = 0;
};

}  // namespace norvale
