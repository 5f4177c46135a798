#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace norvale {

// The registry of RDAP servers as last downloaded, kept in the data folder: a first
// line with the address it came from and the time it was fetched, then the body as the
// server sent it. Used while younger than seven days and from the same address; an
// older copy still serves when a fresh one cannot be had.
class TBootstrapCache {
public:
    static constexpr const char* kFileName = "rdap-bootstrap.json";
    static constexpr std::int64_t kMaxAgeSeconds = 7 * 24 * 60 * 60;
    // The registry is some tens of kilobytes; this leaves room to grow.
    static constexpr std::size_t kMaxBytes = std::size_t(8) << 20;

    explicit TBootstrapCache(std::string path) : path_(std::move(path)) {}

    struct TCopy {
        std::string Url;
        std::int64_t FetchedAt = 0;  // seconds since 1970 UTC
        std::string Body;
    };
    // nullopt when there is no copy or it cannot be read.
    std::optional<TCopy> Read() const;
    void Write(const TCopy& copy) const;
    // A copy that needs no refresh: from url, fetched within the last seven days.
    static bool Fresh(const TCopy& copy, const std::string& url, std::int64_t now);

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace norvale
