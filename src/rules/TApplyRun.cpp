#include "rules/TApplyRun.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace norvale {

std::string ProcessingRulesText(std::size_t recordNumber) {
    return "Processing rules..." + std::to_string(recordNumber);
}

namespace {

// Below this many records a second thread costs more than it saves.
constexpr std::size_t kRowsForTwoCores = 131072;
// Rows tested between two hand-overs to the calling thread: progress and the appends
// stay on that thread, in row order, while the next rows are still ahead.
constexpr std::size_t kChunkRows = kProgressStep * 16;

// Tests rows [begin, end) and marks the passing ones; a matcher error stops the part at
// its row, kept with the row so the earliest one in the list is the one raised.
struct TPart {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t failedRow = SIZE_MAX;
    std::exception_ptr error;

    void Run(const TDomainTable& list, const TActiveRules& rules, std::vector<char>& passes,
             std::size_t chunkBegin) {
        try {
            for (std::size_t row = begin; row < end; ++row) {
                const TDomainTable::TRecordId id = list.RecordAtRow(row);
                passes[row - chunkBegin] = rules.MatchesRules(list.TextOf(id, TDomainField::Domain),
                                                              list.TextOf(id, TDomainField::Dom));
                failedRow = row + 1;  // rows before this one are tested
            }
            failedRow = SIZE_MAX;
        } catch (...) {
            error = std::current_exception();
        }
    }
};

}  // namespace

TDomainTable ApplyRules(const TDomainTable& fullList, const TActiveRules& rules,
                        const std::function<void(std::size_t)>& progress) {
    TDomainTable built;
    built.Open();
    const std::size_t count = fullList.RecordCount();
    const bool twoCores = count >= kRowsForTwoCores && std::thread::hardware_concurrency() > 1;
    const std::size_t chunkRows = twoCores ? kChunkRows : kProgressStep;
    std::vector<char> passes(chunkRows);

    for (std::size_t chunk = 0; chunk < count; chunk += chunkRows) {
        const std::size_t chunkEnd = std::min(count, chunk + chunkRows);
        TPart first;
        first.begin = chunk;
        first.end = chunkEnd;
        TPart second;
        second.begin = second.end = chunkEnd;
        if (twoCores) {
            first.end = chunk + (chunkEnd - chunk) / 2;
            second.begin = first.end;
            std::thread helper([&] { second.Run(fullList, rules, passes, chunk); });
            first.Run(fullList, rules, passes, chunk);
            helper.join();
        } else {
            first.Run(fullList, rules, passes, chunk);
        }
        // The rows tested before an error are reported as one core would have.
        std::size_t tested = chunkEnd;
        std::exception_ptr error;
        if (first.error) {
            tested = first.failedRow == SIZE_MAX ? first.begin : first.failedRow;
            error = first.error;
        } else if (second.error) {
            tested = second.failedRow == SIZE_MAX ? second.begin : second.failedRow;
            error = second.error;
        }
        for (std::size_t row = chunk; row < tested; ++row) {
            if (passes[row - chunk]) {
                const TDomainTable::TRecordId id = fullList.RecordAtRow(row);
                built.AppendRecord(fullList.TextOf(id, TDomainField::Domain),
                                   fullList.TextOf(id, TDomainField::Dom),
                                   fullList.TextOf(id, TDomainField::ExDate), fullList.SizeOf(id));
            }
            if ((row + 1) % kProgressStep == 0 && progress)
                progress(row + 1);
        }
        if (error)
            std::rethrow_exception(error);
    }
    return built;
}

}  // namespace norvale
