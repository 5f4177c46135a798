/*
 * Keeps the downloaded RDAP server registry in one file and reads it back. The first line holds
 * the source address, a tab and the fetch time in seconds; the body follows unchanged. Fresh
 * decides whether a copy that was read can be used without downloading again.
 */
#include "availability/TBootstrapCache.h"

#include <charconv>

#include "util/ENorvaleError.h"
#include "util/TFileIO.h"

namespace norvale {

std::optional<TBootstrapCache::TCopy> TBootstrapCache::Read() const {
    if (!FileExists(path_))
        return std::nullopt;
    std::string text;
    try {
        // A file over kMaxBytes, or one that fails to read, throws; either way it counts as no
        // copy.
        text = ReadWholeFile(path_, kMaxBytes);
    } catch (const ENorvaleError&) {
        return std::nullopt;  // fetched again, and written over
    }
    const std::size_t lineEnd = text.find('\n');
    const std::size_t tab = text.find('\t');
    // The first tab must come before the first newline: "u\t5\nbody" gives Url "u", FetchedAt 5
    // and Body "body".
    if (lineEnd == std::string::npos || tab == std::string::npos || tab > lineEnd)
        return std::nullopt;
    TCopy copy;
    copy.Url = text.substr(0, tab);
    const char* first = text.data() + tab + 1;
    const char* last = text.data() + lineEnd;
    const auto [end, error] = std::from_chars(first, last, copy.FetchedAt);
    // The number must fill the whole span up to the newline, so "12x" or an empty field is
    // refused.
    if (error != std::errc() || end != last)
        return std::nullopt;
    copy.Body = text.substr(lineEnd + 1);
    return copy;
}

void TBootstrapCache::Write(const TCopy& copy) const {
    WriteFileAtomically(path_, copy.Url + "\t" + std::to_string(copy.FetchedAt) + "\n" + copy.Body);
}

// Needs the same address, a fetch time not after now, and an age under kMaxAgeSeconds: six days
// and 23 hours old is fresh, exactly seven days is not.
bool TBootstrapCache::Fresh(const TCopy& copy, const std::string& url, std::int64_t now) {
    // A copy from the future (a clock set back) is not trusted to be recent.
    return copy.Url == url && copy.FetchedAt <= now && now - copy.FetchedAt < kMaxAgeSeconds;
}

}  // namespace norvale
