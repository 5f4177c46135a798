/*
 * Decides, by the caller's clock, which queued request may start next. Each server keeps its
 * spacing, and the total in flight stays within the cap. Add queues jobs; the caller calls Next
 * and starts what it returns, then reports back with Finished or Retry. Done turns true once
 * nothing waits or runs.
 */
#include "availability/TRdapScheduler.h"

#include <algorithm>
#include <cmath>

namespace norvale {

// The spacing is rounded up: 3 per second gives ceil(333.3) = 334 ms.
TRdapScheduler::TRdapScheduler(double perSecond, int maxInFlight)
    : spacingMs_(perSecond > 0 ? static_cast<std::int64_t>(std::ceil(1000.0 / perSecond)) : 0),
      maxInFlight_(std::max(1, maxInFlight)) {}

std::size_t TRdapScheduler::Add(const std::string& server) {
    const auto [where, added] = serverIndex_.try_emplace(server, servers_.size());
    if (added)
        servers_.emplace_back();
    jobs_.push_back({where->second, 0});
    pending_.insert(jobs_.size() - 1);
    return jobs_.size() - 1;
}

TRdapScheduler::TStep TRdapScheduler::Next(std::int64_t nowMs) {
    TStep step;
    if (inFlight_ >= static_cast<std::size_t>(maxInFlight_))
        return step;
    // Only the first waiting job of each server may go: a server's names keep their order.
    std::set<std::size_t> seen;
    // pending_ is ordered by job number, so the first job met for a server is its earliest waiting
    // one.
    for (const std::size_t job : pending_) {
        const TJob& j = jobs_[job];
        if (!seen.insert(j.server).second)
            continue;
        const TServer& server = servers_[j.server];
        // A server never asked is ready at once; otherwise the job waits for the later of its own
        // retry time and its server's next slot.
        const std::int64_t ready = std::max(j.notBefore, server.nextStart.value_or(nowMs));
        if (ready <= nowMs) {
            servers_[j.server].nextStart = nowMs + spacingMs_;
            pending_.erase(job);
            ++inFlight_;
            step.Start = job;
            return step;
        }
        // WaitMs ends as the shortest wait among the servers' first jobs.
        step.WaitMs = std::min(step.WaitMs.value_or(ready - nowMs), ready - nowMs);
        // Once every server has been seen, later jobs can only repeat one, so the scan stops.
        if (seen.size() == servers_.size())
            break;
    }
    return step;
}

void TRdapScheduler::Finished(std::size_t job) {
    (void)job;
    if (inFlight_ > 0)
        --inFlight_;
}

void TRdapScheduler::Retry(std::size_t job, std::int64_t notBeforeMs) {
    Finished(job);
    TJob& j = jobs_[job];
    j.notBefore = notBeforeMs;
    TServer& server = servers_[j.server];
    // The hold is server-wide: a nextStart of 5000 and a retry at 8000 move the server to 8000, so
    // its other jobs wait too.
    server.nextStart = std::max(server.nextStart.value_or(notBeforeMs), notBeforeMs);
    pending_.insert(job);
}

void TRdapScheduler::DropPending() {
    pending_.clear();
}

}  // namespace norvale
