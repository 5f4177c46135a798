#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "availability/TRdapAnswer.h"

namespace norvale {

// What the last check of a domain found, and when.
struct TAvailabilityEntry {
    TAvailabilityResult Result;
    std::int64_t CheckedAt = 0;  // seconds since 1970-01-01 UTC
};

// "2026-12-13T10:20:00Z" and back; nullopt for anything else.
std::string FormatUtc(std::int64_t seconds);
std::optional<std::int64_t> ParseUtc(std::string_view text);
// How long ago, in the largest whole unit: "just now", "5 min ago", "2 h ago", "3 d ago".
std::string AgeText(std::int64_t seconds);

// The kept results of the availability checks: one small text file in the data folder,
// one line per domain (name.extension, answer, the time of the check in UTC, the
// detail, tab-separated), so they outlive a restart and a new list. A new check of a
// domain replaces its line. A damaged line is skipped: the other results still count.
class TAvailabilityBook {
public:
    static constexpr const char* kFileName = "availability.txt";
    // Larger is not ours: refused rather than read.
    static constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

    // The book the grids' Availability column shows.
    static TAvailabilityBook& Program();

    // Reads path (a missing file is an empty book) and keeps it as where Save writes.
    void Load(const std::string& path);
    const std::string& Path() const { return path_; }
    // The whole book to its file, atomically, readable by the user alone.
    void Save() const;

    // Writing the file after each of a thousand results would sync it a thousand
    // times: a run saves what it recorded at most once per interval, and at its end.
    void SaveIfDue(std::int64_t steadyMs, std::int64_t intervalMs = 1000);
    void SaveIfRecorded();

    void Record(std::string_view domain, TAvailabilityEntry entry);
    const TAvailabilityEntry* Find(std::string_view domain) const;
    std::size_t Size() const { return entries_.size(); }
    void Clear();
    // Changes whenever an entry does.
    std::uint64_t Version() const { return version_; }

    // "available, 2 h ago"; nothing for a domain never checked.
    void AppendShown(std::string_view domain, std::string& out) const;
    // The clock of the ages shown, for tests.
    std::function<std::int64_t()> Now;

    static std::string Serialize(const std::map<std::string, TAvailabilityEntry>& entries);
    // Every well-formed line; damaged lines are counted in skipped when given.
    static std::map<std::string, TAvailabilityEntry> Parse(std::string_view text,
                                                           std::size_t* skipped = nullptr);

private:
    std::string path_;
    std::map<std::string, TAvailabilityEntry> entries_;  // by domain in lower case
    std::uint64_t version_ = 0;
    bool unsaved_ = false;
    std::int64_t lastSaveMs_ = 0;
};

// The seconds of the system clock, UTC.
std::int64_t UtcNow();

}  // namespace norvale
