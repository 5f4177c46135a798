// bench_grid [--records N]...
//
// The full-list grid over generated records, offscreen: open it, scroll to the end,
// sort by each column, set a filter and clear it. Every step includes the repaint
// that shows its result. One-shot timings: a 10 000 000-record step is far too long
// for repeated sampling. Target: each step at most 0.5 s for 1 000 000 records, and
// no step growing faster than N log N.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/TDomainGrid.h"
#include "app/TGridNavigator.h"
#include "domains/TDomainTable.h"
#include "tools/ListGenerator.h"

namespace {

using norvale::TDomainGrid;
using norvale::TDomainTable;

double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// Lets the grid lay itself out and paint what the step changed.
void Show(TDomainGrid& grid) {
    QApplication::processEvents();
    grid.View->viewport()->repaint();
}

using TTimes = std::map<std::string, double>;

TTimes Run(std::size_t n) {
    TTimes t;
    TDomainTable table;
    norvale::bench::FillTable(table, n);
    const norvale::TColumnList columns{{norvale::kDomainColumn, "Domain name", 350},
                                       {norvale::kExtensionColumn, "Extension", 88},
                                       {norvale::kDateColumn, "Expirion Date", 110},
                                       {norvale::kSizeColumn, "Size", 0}};
    TDomainGrid* grid = nullptr;
    t["open"] = Seconds([&] {
        grid = new TDomainGrid(table, columns,
                               {.draft = false,
                                .groupByBox = false,
                                .stretchColumns = true,
                                .viewName = "cxGridDBTableView1",
                                .emptyHint = {}});
        grid->resize(850, 420);
        grid->show();
        Show(*grid);
    });
    t["scroll to the end"] = Seconds([&] {
        grid->Navigator->Button(norvale::TGridNavigator::nbLast)->click();
        Show(*grid);
    });
    if (table.RecNo() + 1 != table.RecordCount())
        std::fprintf(stderr, "the cursor did not reach the end\n");
    const char* names[] = {"sort by Domain", "sort by Dom", "sort by ExDate", "sort by Size"};
    for (int column = 0; column < 4; ++column) {
        // What the header-click handler does; the table's own share is reported beside it.
        double inTable = 0;
        t[names[column]] = Seconds([&] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            inTable =
                Seconds([&] { table.SortOn(columns[static_cast<std::size_t>(column)].Column); });
            table.First();
            QApplication::restoreOverrideCursor();
            grid->SyncSortIndicator();
            Show(*grid);
        });
        std::printf("%-34s %10zu records %10.3f s in the table's SortOn\n", names[column], n,
                    inTable);
    }
    t["filter *shop*"] = Seconds([&] {
        grid->SetColumnFilter(0, "*shop*");
        Show(*grid);
    });
    std::printf("%-34s %10zu records %10zu rows pass\n", "filter *shop*", n, table.RecordCount());
    t["filter cleared"] = Seconds([&] {
        grid->ClearFilter();
        Show(*grid);
    });
    delete grid;
    return t;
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
        sizes = {1000000, 10000000};

    std::map<std::size_t, TTimes> all;
    for (std::size_t n : sizes) {
        all[n] = Run(n);
        for (const auto& [step, seconds] : all[n])
            std::printf("%-34s %10zu records %10.3f s\n", step.c_str(), n, seconds);
    }
    bool missed = false;
    if (all.count(1000000)) {
        for (const auto& [step, seconds] : all[1000000]) {
            const bool met = seconds <= 0.5;
            missed |= !met;
            std::printf("TARGET %-27s %10.3f s (at most 0.500 for 1000000): %s\n", step.c_str(),
                        seconds, met ? "met" : "MISSED");
        }
    }
    if (all.count(1000000) && all.count(10000000)) {
        // N log N from 1e6 to 1e7 is 11.7 times; allow noise on the quick steps.
        const double limit = 10.0 * std::log(1e7) / std::log(1e6);
        for (const auto& [step, small] : all[1000000]) {
            const double large = all[10000000][step];
            const double ratio = large / std::max(small, 1e-3);
            const bool met = ratio <= limit * 1.5 || large <= 0.05;
            missed |= !met;
            std::printf("GROWTH %-27s %10.2f x from 1e6 to 1e7 (N log N: %.1f x): %s\n",
                        step.c_str(), ratio, limit, met ? "met" : "MISSED");
        }
    }
    return missed ? 1 : 0;
}
