// bench_insight [--analyse N] [--sort N]
//
// The name insight on generated names (tools/ListGenerator.h, dictionary words alone
// and in pairs among random names): the whole list analysed at once on every core, as
// a grid's first need of an insight column does, and the first sort of a list by
// Score, which includes that analysis. Checks that the values made on every core are
// those one thread makes. Targets: 1 000 000 names analysed in at most 0.5 s, the first
// sort of 10 000 000 records by Score within 5 s.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "domains/TColumn.h"
#include "domains/TDomainTable.h"
#include "insight/TNameInsight.h"
#include "tools/ListGenerator.h"

namespace {

using norvale::TDomainTable;

int errors = 0;

template <class TStep>
double Seconds(const TStep& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

void Report(const char* what, std::size_t n, double value, const char* unit) {
    std::printf("%-40s %10zu records %10.3f %s\n", what, n, value, unit);
}

void Target(const char* what, double value, double limit, const char* unit) {
    std::printf("TARGET %-33s %10.3f %s (at most %.3f): %s\n", what, value, unit, limit,
                value <= limit ? "met" : "MISSED");
}

void Analyse(std::size_t n) {
    TDomainTable table;
    norvale::bench::FillTable(table, n);
    const std::size_t before = table.MemoryBytes();
    const double all = Seconds([&] { table.PrepareKept(norvale::kNameInsight); });
    Report("analyse, every core", n, all, "s");
    Report("  bytes kept per record", n, double(table.MemoryBytes() - before) / double(n), "B");
    // The same work again, with the dictionary and the names in the caches.
    static constexpr norvale::TKeptValues kAgain{norvale::KeepNameInsight,
                                                 norvale::NameInsightVersion};
    Report("analyse again, every core", n, Seconds([&] { table.PrepareKept(kAgain); }), "s");

    // One thread, for the ratio and as the reference the cores must match.
    const norvale::TDictionary& dictionary = norvale::TDictionary::Program();
    std::vector<std::uint64_t> one(n);
    const double single = Seconds([&] {
        for (TDomainTable::TRecordId id = 0; id < n; ++id)
            one[id] = norvale::PackInsight(table.ViewOf(id).Domain, dictionary);
    });
    Report("analyse, one thread", n, single, "s");
    std::size_t split = 0, differ = 0;
    for (TDomainTable::TRecordId id = 0; id < n; ++id) {
        differ += one[id] != table.KeptValue(norvale::kNameInsight, id);
        split += norvale::PackedWords(one[id]) > 0;
    }
    std::printf("  %u cores; %.1f%% of the names split into words\n",
                std::thread::hardware_concurrency(), 100.0 * double(split) / double(n));
    if (differ) {
        std::printf("ERROR: %zu values made on every core differ from one thread's\n", differ);
        ++errors;
    }
    if (n == 1000000)
        Target("analyse 1 000 000 names", all, 0.5, "s");
}

void Sort(std::size_t n) {
    TDomainTable table;
    norvale::bench::FillTable(table, n);
    const double first = Seconds([&] { table.SortOn(norvale::kScoreColumn); });
    Report("first sort by Score (with the analysis)", n, first, "s");
    table.ClearSort();
    Report("sort by Score again", n, Seconds([&] { table.SortOn(norvale::kScoreColumn); }), "s");
    Report("sort by Split", n, Seconds([&] { table.SortOn(norvale::kSplitColumn); }), "s");
    // The order must be the scores' (stable).
    std::int64_t previous = -1;
    table.SortOn(norvale::kScoreColumn);
    for (std::size_t row = 0; row < table.RecordCount(); ++row) {
        const std::int64_t score = norvale::kScoreColumn.NumberOf(table, table.RecordAtRow(row));
        if (score < previous) {
            std::printf("ERROR: row %zu is out of the order of Score\n", row);
            ++errors;
            break;
        }
        previous = score;
    }
    if (n == 10000000)
        Target("first sort of 10 000 000 by Score", first, 5.0, "s");
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS so far: %ld KiB\n", usage.ru_maxrss);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> analyse, sort;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--analyse" || a == "--sort") && i + 1 < argc) {
            (a == "--analyse" ? analyse : sort).push_back(std::strtoull(argv[++i], nullptr, 10));
        } else {
            std::fputs("usage: bench_insight [--analyse N]... [--sort N]...\n", stderr);
            return 2;
        }
    }
    if (analyse.empty() && sort.empty()) {
        analyse = {1000000};
        sort = {10000000};
    }
    for (std::size_t n : analyse) Analyse(n);
    for (std::size_t n : sort) Sort(n);
    return errors ? 1 : 0;
}
