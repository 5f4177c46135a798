#include "availability/TRdapScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace norvale {
namespace {

// Drives a scheduler on a simulated clock: every request takes durationMs, and the
// loop jumps to the next moment anything can happen.
struct TSimulation {
    struct TStart {
        std::size_t job;
        std::int64_t at;
    };
    std::vector<TStart> starts;
    std::size_t mostInFlight = 0;

    void Run(TRdapScheduler& scheduler, std::int64_t durationMs) {
        std::multimap<std::int64_t, std::size_t> ends;  // when each job in flight ends
        std::int64_t now = 0;
        for (int guard = 0; guard < 100000 && !scheduler.Done(); ++guard) {
            const TRdapScheduler::TStep step = scheduler.Next(now);
            if (step.Start) {
                starts.push_back({*step.Start, now});
                ends.emplace(now + durationMs, *step.Start);
                mostInFlight = std::max(mostInFlight, scheduler.InFlight());
                continue;
            }
            std::int64_t next = ends.empty() ? now : ends.begin()->first;
            if (step.WaitMs && (ends.empty() || now + *step.WaitMs < next))
                next = now + *step.WaitMs;
            ASSERT_TRUE(step.WaitMs || !ends.empty()) << "the scheduler waits for nothing";
            now = next;
            while (!ends.empty() && ends.begin()->first <= now) {
                scheduler.Finished(ends.begin()->second);
                ends.erase(ends.begin());
            }
        }
        ASSERT_TRUE(scheduler.Done());
    }

    std::vector<std::int64_t> StartsOf(const std::vector<std::size_t>& jobs) const {
        std::vector<std::int64_t> at;
        for (const TStart& start : starts)
            if (std::find(jobs.begin(), jobs.end(), start.job) != jobs.end())
                at.push_back(start.at);
        return at;
    }
};

TEST(RdapScheduler, OneServerIsAskedNoFasterThanTheSettingInOrder) {
    for (const double perSecond : {0.1, 1.0, 2.5, 10.0}) {
        TRdapScheduler scheduler(perSecond);
        for (int i = 0; i < 6; ++i) scheduler.Add("https://a");
        TSimulation run;
        run.Run(scheduler, 50);
        ASSERT_EQ(run.starts.size(), 6u);
        const auto spacing = static_cast<std::int64_t>(1000 / perSecond);
        for (std::size_t i = 0; i < run.starts.size(); ++i) {
            EXPECT_EQ(run.starts[i].job, i) << perSecond;
            // Exactly the spacing apart: no faster, and no slower either.
            EXPECT_EQ(run.starts[i].at, static_cast<std::int64_t>(i) * spacing) << perSecond;
        }
    }
}

TEST(RdapScheduler, AtMostFourInFlightAndOtherServersDoNotWait) {
    // Without spacing, slow answers: the four places are the limit.
    TRdapScheduler unlimited(0);
    for (int i = 0; i < 20; ++i) unlimited.Add(i % 2 ? "https://a" : "https://b");
    TSimulation flat;
    flat.Run(unlimited, 1000);
    EXPECT_EQ(flat.mostInFlight, 4u);
    EXPECT_EQ(flat.starts.back().at, 4000);

    // One request a second to each of two servers: b's names go while a waits.
    TRdapScheduler polite(1);
    const std::vector<std::size_t> a = {polite.Add("https://a"), polite.Add("https://a"),
                                        polite.Add("https://a")};
    const std::vector<std::size_t> b = {polite.Add("https://b"), polite.Add("https://b")};
    TSimulation two;
    two.Run(polite, 10);
    EXPECT_EQ(two.StartsOf(a), (std::vector<std::int64_t>{0, 1000, 2000}));
    EXPECT_EQ(two.StartsOf(b), (std::vector<std::int64_t>{0, 1000}));
}

TEST(RdapScheduler, ARetryWaitsAndHoldsItsServerButKeepsTheRestGoing) {
    TRdapScheduler scheduler(10);  // 100 ms apart
    const std::size_t first = scheduler.Add("https://a");
    const std::size_t second = scheduler.Add("https://a");
    const std::size_t other = scheduler.Add("https://b");
    EXPECT_EQ(scheduler.Next(0).Start, first);
    EXPECT_EQ(scheduler.Next(0).Start, other);
    // a answers 429 at 10 ms: try again not before 2010 ms, and a's next name waits too.
    scheduler.Retry(first, 2010);
    TRdapScheduler::TStep step = scheduler.Next(10);
    EXPECT_FALSE(step.Start);
    EXPECT_EQ(step.WaitMs, 2000);
    EXPECT_EQ(scheduler.Next(2010).Start, first);  // its place in a's order is kept
    EXPECT_EQ(scheduler.Next(2010).WaitMs, 100);
    EXPECT_EQ(scheduler.Next(2110).Start, second);
    scheduler.Finished(first);
    scheduler.Finished(second);
    scheduler.Finished(other);
    EXPECT_TRUE(scheduler.Done());
}

TEST(RdapScheduler, DroppingThePendingEndsOnceTheRequestsInFlightDo) {
    TRdapScheduler scheduler(1);
    for (int i = 0; i < 5; ++i) scheduler.Add("https://a");
    const TRdapScheduler::TStep step = scheduler.Next(0);
    ASSERT_TRUE(step.Start);
    scheduler.DropPending();
    EXPECT_FALSE(scheduler.Done());
    EXPECT_FALSE(scheduler.Next(5000).Start);
    scheduler.Finished(*step.Start);
    EXPECT_TRUE(scheduler.Done());
}

}  // namespace
}  // namespace norvale
