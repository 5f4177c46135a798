#include "rules/TApplyRun.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace norvale {

std::string ProcessingRulesText(std::size_t recordNumber) {
    return "Processing rules..." + std::to_string(recordNumber);
}

namespace {

// Below this many records a second thread costs more than it saves.
constexpr std::size_t kRowsForTwoCores = 131072;
// Rows a thread tests at a time: small enough that a second core taken by other programs
// leaves little for the calling thread to wait on at the end, large enough that taking a
// block costs nothing next to testing it. A whole number of words of pass bits, so no
// two threads write one word.
constexpr std::size_t kBlockRows = 4096;
static_assert(kBlockRows % 64 == 0);

// The walk over a list in blocks. Either thread takes the next untested block; only the
// calling thread hands the results over, block after block in row order, so the matches,
// the progress calls and the error raised are those of one core.
class TWalk {
public:
    TWalk(const TDomainTable& list, const TActiveRules& rules)
        : list_(list),
          rules_(rules),
          count_(list.RecordCount()),
          blockCount_((count_ + kBlockRows - 1) / kBlockRows),
          blocks_(std::make_unique<TBlock[]>(blockCount_)),
          passes_((count_ + 63) / 64) {}

    std::size_t BlockCount() const { return blockCount_; }

    // Tests blocks until none is left or a matcher error makes the rest useless.
    void Help() {
        while (TestNextBlock()) {
        }
    }

    // Tests the next untested block; false when there is none to take.
    bool TestNextBlock() {
        if (stop_.load(std::memory_order_relaxed))
            return false;
        const std::size_t b = next_.fetch_add(1, std::memory_order_relaxed);
        if (b >= blockCount_)
            return false;
        Test(b);
        return true;
    }

    // Waits until block b is tested, testing other blocks meanwhile while any are left.
    void AwaitBlock(std::size_t b) {
        while (!blocks_[b].done.load(std::memory_order_acquire))
            if (!TestNextBlock())
                blocks_[b].done.wait(false, std::memory_order_acquire);
    }

    // Appends block b's matches to built and reports progress as one core does; raises
    // the block's matcher error after the rows before it.
    void HandOver(std::size_t b, TDomainTable& built,
                  const std::function<void(std::size_t)>& progress) const {
        const TBlock& block = blocks_[b];
        const std::size_t begin = b * kBlockRows;
        const std::size_t tested =
            block.error ? block.failedRow : std::min(count_, begin + kBlockRows);
        for (std::size_t row = begin; row < tested;) {
            const std::size_t nextReport = (row / kProgressStep + 1) * kProgressStep;
            const std::size_t end = std::min(tested, nextReport);
            AppendMatches(row, end, built);
            if (end == nextReport && progress)
                progress(end);
            row = end;
        }
        if (block.error)
            std::rethrow_exception(block.error);
    }

    void Stop() { stop_.store(true, std::memory_order_relaxed); }

private:
    struct TBlock {
        std::atomic<bool> done{false};
        std::size_t failedRow = 0;  // with an error: the row that raised
        std::exception_ptr error;
    };

    void Test(std::size_t b) {
        TBlock& block = blocks_[b];
        const std::size_t begin = b * kBlockRows;
        const std::size_t end = std::min(count_, begin + kBlockRows);
        std::size_t row = begin;
        std::uint64_t bits = 0;
        try {
            for (; row < end; ++row) {
                const TDomainRecordView v = list_.ViewOf(list_.RecordAtRow(row));
                if (rules_.MatchesRules(v.Domain, v.Dom))
                    bits |= std::uint64_t(1) << (row % 64);
                if (row % 64 == 63) {
                    passes_[row / 64] = bits;
                    bits = 0;
                }
            }
        } catch (...) {
            block.error = std::current_exception();
            Stop();
        }
        // The rows of a word cut short by the list's end or by the row that raised.
        if (row % 64 != 0)
            passes_[row / 64] = bits;
        block.failedRow = row;
        block.done.store(true, std::memory_order_release);
        block.done.notify_one();
    }

    void AppendMatches(std::size_t begin, std::size_t end, TDomainTable& built) const {
        for (std::size_t word = begin / 64; word * 64 < end; ++word) {
            std::uint64_t bits = passes_[word];
            const std::size_t base = word * 64;
            if (begin > base)
                bits &= ~std::uint64_t(0) << (begin - base);
            if (end < base + 64)
                bits &= (std::uint64_t(1) << (end - base)) - 1;
            for (; bits != 0; bits &= bits - 1) {
                const std::size_t row = base + std::size_t(std::countr_zero(bits));
                const TDomainRecordView v = list_.ViewOf(list_.RecordAtRow(row));
                built.AppendRecord(v.Domain, v.Dom, v.ExDate, v.Size);
            }
        }
    }

    const TDomainTable& list_;
    const TActiveRules& rules_;
    const std::size_t count_;
    const std::size_t blockCount_;
    std::unique_ptr<TBlock[]> blocks_;
    std::vector<std::uint64_t> passes_;  // bit per row: the row's record matches
    std::atomic<std::size_t> next_{0};   // the next block to take
    std::atomic<bool> stop_{false};
};

// The second core's share of a walk; stopped and joined on every way out of the run.
class THelper {
public:
    explicit THelper(TWalk& walk) : walk_(walk), thread_([this] { walk_.Help(); }) {}
    ~THelper() {
        walk_.Stop();
        thread_.join();
    }
    THelper(const THelper&) = delete;
    THelper& operator=(const THelper&) = delete;

private:
    TWalk& walk_;
    std::thread thread_;
};

}  // namespace

TDomainTable ApplyRules(const TDomainTable& fullList, const TActiveRules& rules,
                        const std::function<void(std::size_t)>& progress) {
    TDomainTable built;
    built.Open();
    TWalk walk(fullList, rules);
    const bool twoCores =
        fullList.RecordCount() >= kRowsForTwoCores && std::thread::hardware_concurrency() > 1;
    std::optional<THelper> helper;
    if (twoCores)
        helper.emplace(walk);
    for (std::size_t b = 0; b < walk.BlockCount(); ++b) {
        walk.AwaitBlock(b);
        walk.HandOver(b, built, progress);
    }
    return built;
}

}  // namespace norvale
