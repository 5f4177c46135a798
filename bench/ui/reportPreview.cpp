// bench_reportPreview [--records N]...
//
// The print preview of a report over generated records, offscreen, as the Print Preview
// command opens it: from the command until the first page is painted in the window
// (target: within 1 s for 1 000 000 records), then a move to the last page, painted.
// One-shot timings. Also reports how many pages the preview painted in all, of how
// many the report has.
#include <QApplication>
#include <QLabel>
#include <QSpinBox>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "domains/TDomainTable.h"
#include "output/ui/TReportPageView.h"
#include "output/ui/TReportPreview.h"
#include "output/ui/reportsU.h"
#include "tools/ListGenerator.h"

namespace {

using norvale::TDomainTable;
using norvale::TReportPreview;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Paints whatever is due, as the event loop would before the user sees the window.
void PaintPending(TReportPreview& preview) {
    QApplication::processEvents();
    preview.View->viewport()->repaint();
}

struct TFigures {
    double firstPage = 0;
    double lastPage = 0;
    std::size_t pages = 0;
    std::size_t painted = 0;
};

// Stands in for the modal loop: shows the preview, waits for its first page, then
// goes to the last one.
class TTimedDialogs : public norvale::IReportDialogs {
public:
    Clock::time_point start;
    TFigures figures;

    void ExecPreview(TReportPreview& preview) override {
        preview.resize(900, 1000);
        preview.show();
        while (preview.View->PagesPainted() == 0) PaintPending(preview);
        figures.firstPage = SecondsSince(start);
        figures.pages = preview.View->PageCount();

        const Clock::time_point last = Clock::now();
        preview.LastPage->trigger();
        PaintPending(preview);
        figures.lastPage = SecondsSince(last);
        if (preview.PageNumber->value() != static_cast<int>(figures.pages))
            std::fprintf(stderr, "the preview did not reach its last page\n");
        figures.painted = preview.View->PagesPainted();
    }
    bool ExecPrinterSetup(QPrintDialog&) override { return false; }
};

TFigures Run(std::size_t n) {
    TDomainTable table;
    norvale::bench::FillTable(table, n);
    norvale::TfrmReport form(table);
    auto owned = std::make_unique<TTimedDialogs>();
    TTimedDialogs* dialogs = owned.get();
    norvale::TfrmReport::SetDialogs(std::move(owned));
    dialogs->start = Clock::now();
    form.Preview();
    const TFigures figures = dialogs->figures;
    norvale::TfrmReport::SetDialogs(nullptr);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::vector<std::size_t> sizes;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--records")
            sizes.push_back(std::stoull(argv[++i]));
    if (sizes.empty())
        sizes = {1000000};

    bool missed = false;
    for (const std::size_t n : sizes) {
        const TFigures f = Run(n);
        std::printf("%-34s %10zu records %10.3f s\n", "preview: first page shown", n, f.firstPage);
        std::printf("%-34s %10zu records %10.3f s\n", "preview: last page shown", n, f.lastPage);
        std::printf("%-34s %10zu records %10zu of %zu pages\n", "preview: pages painted", n,
                    f.painted, f.pages);
        if (n == 1000000) {
            const bool met = f.firstPage <= 1.0;
            missed |= !met;
            std::printf("TARGET %-27s %10.3f s (at most 1.000 for 1000000): %s\n",
                        "preview first page", f.firstPage, met ? "met" : "MISSED");
        }
    }
    return missed ? 1 : 0;
}
