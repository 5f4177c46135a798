#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domains/TColumn.h"
#include "output/TReportLayout.h"

class QAction;
class QLabel;
class QPrinter;
class QSpinBox;

namespace norvale {

class TDomainTable;
class TReportPageView;
class TReportPainter;

// The print preview of a report: the pages as the printer will get them, laid out for
// its paper and measured with its fonts, but each painted only when it comes into view.
// Zoom, fit, page moves, the paper's orientation and Print.
class TReportPreview : public QDialog {
    Q_OBJECT

public:
    // The table must not change while the preview is open; the printer's orientation
    // follows the preview's.
    TReportPreview(const TDomainTable& table, QPrinter& printer, std::string dateText,
                   std::vector<TColumn> extraColumns, QWidget* parent = nullptr);
    ~TReportPreview() override;

    // Runs when the user asks to print from the preview.
    std::function<void()> OnPrint;

    TReportPageView* View = nullptr;
    QAction* FirstPage = nullptr;
    QAction* PreviousPage = nullptr;
    QSpinBox* PageNumber = nullptr;  // 1-based
    QLabel* PageTotal = nullptr;
    QAction* NextPage = nullptr;
    QAction* LastPage = nullptr;
    QAction* ZoomIn = nullptr;
    QAction* ZoomOut = nullptr;
    QAction* FitWidth = nullptr;
    QAction* FitPage = nullptr;
    QAction* Portrait = nullptr;
    QAction* Landscape = nullptr;
    QAction* PrintReport = nullptr;

    const TReportLayout& Layout() const { return *layout_; }

private:
    // Lays the report out again for the printer's paper as it now is.
    void Relayout();
    void ShowCurrentPage(std::size_t index);

    const TDomainTable& table_;
    QPrinter& printer_;
    std::string dateText_;
    std::vector<TColumn> extraColumns_;
    std::unique_ptr<TReportPainter> measure_;
    std::unique_ptr<TReportLayout> layout_;
};

}  // namespace norvale
