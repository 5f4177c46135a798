#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace norvale {

// The politeness of a check of many names: requests to one server start at least
// 1/perSecond seconds apart, at most maxInFlight run at once in all, and the names of
// one server are asked in the order given. Names of another server may go ahead while
// a server waits its turn. Time is given by the caller (milliseconds of any steady
// clock), so nothing here sleeps.
class TRdapScheduler {
public:
    static constexpr int kMaxInFlight = 4;

    // perSecond <= 0: no spacing (benchmarks against a local server).
    explicit TRdapScheduler(double perSecond, int maxInFlight = kMaxInFlight);

    // A job for server; jobs are numbered from 0 in the order added.
    std::size_t Add(const std::string& server);

    struct TStep {
        std::optional<std::size_t> Start;  // the job to start now (counted in flight)
        // Otherwise: how long until a job may start; nullopt while every free place
        // waits for a job in flight to end, or nothing is left.
        std::optional<std::int64_t> WaitMs;
    };
    TStep Next(std::int64_t nowMs);
    // A job in flight ended.
    void Finished(std::size_t job);
    // A job in flight goes back to wait, not before notBeforeMs; its server too waits
    // until then (it asked us to slow down).
    void Retry(std::size_t job, std::int64_t notBeforeMs);
    // Drops every job that has not started.
    void DropPending();

    std::size_t InFlight() const { return inFlight_; }
    bool Done() const { return inFlight_ == 0 && pending_.empty(); }

private:
    struct TJob {
        std::size_t server = 0;
        std::int64_t notBefore = 0;
    };
    struct TServer {
        std::optional<std::int64_t> nextStart;  // nullopt: never asked yet
    };

    std::int64_t spacingMs_ = 0;
    int maxInFlight_ = kMaxInFlight;
    std::vector<TJob> jobs_;
    std::vector<TServer> servers_;
    std::map<std::string, std::size_t> serverIndex_;
    std::set<std::size_t> pending_;  // jobs not started, in order
    std::size_t inFlight_ = 0;
};

}  // namespace norvale
