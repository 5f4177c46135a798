/*
 * Keeps the last availability answer for each domain, keyed by the normalized name. The whole book
 * is stored as a text file with one line per domain and four tab-separated fields: name, answer,
 * UTC check time as YYYY-MM-DDTHH:MM:SSZ, and detail. Load replaces the entries from the file and
 * remembers its path for Save. Record and Clear change the entries and bump version_, and Record
 * also marks the book unsaved, so SaveIfDue and SaveIfRecorded write only after something was
 * recorded. Parse drops lines that do not read back exactly and can report how many it dropped.
 */
#include "availability/TAvailabilityBook.h"

#include <chrono>
#include <cstdio>

#include "util/TAscii.h"
#include "util/TFileIO.h"

namespace norvale {

namespace {
using namespace std::chrono;

// An empty text is not a number, so it returns false.
bool AllDigits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

// Plain decimal accumulation with no overflow check. Here it only gets runs of four or two checked
// digits, so the most it yields is 9999.
int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

// The key a domain is kept under: how it is asked.
std::string Key(std::string_view domain) {
    return NormalDomainName(domain);
}
}  // namespace

std::int64_t UtcNow() {
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Splits the seconds into a day and the time within that day; floor puts times before the epoch on
// the previous day instead of rounding toward zero. For years 0 to 9999, the text has the
// 20-character form that ParseUtc accepts.
std::string FormatUtc(std::int64_t secondsSinceEpoch) {
    const sys_seconds time{seconds(secondsSinceEpoch)};
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()));
    return text;
}

std::optional<std::int64_t> ParseUtc(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SSZ, nothing else
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    // The six number fields by position; for example, characters 11 and 12 are the hours.
    const std::string_view parts[] = {text.substr(0, 4),  text.substr(5, 2),  text.substr(8, 2),
                                      text.substr(11, 2), text.substr(14, 2), text.substr(17, 2)};
    for (const std::string_view part : parts)
        if (!AllDigits(part))
            return std::nullopt;
    const year_month_day date{year(Number(parts[0])), month(unsigned(Number(parts[1]))),
                              day(unsigned(Number(parts[2])))};
    const int h = Number(parts[3]), m = Number(parts[4]), s = Number(parts[5]);
    // date.ok rejects a month of 13 or a day past the end of the month. Hours over 23 and minutes
    // or seconds over 59 are refused, so a second value of 60 is not read.
    if (!date.ok() || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return (sys_days(date).time_since_epoch() + hours(h) + minutes(m) + seconds(s)).count();
}

// Whole units, truncated: 59 gives just now, 119 gives 1 min ago, 7199 gives 1 h ago and 172800
// gives 2 d ago. A negative age also gives just now.
std::string AgeText(std::int64_t age) {
    if (age < 60)
        return "just now";
    if (age < 3600)
        return std::to_string(age / 60) + " min ago";
    if (age < 86400)
        return std::to_string(age / 3600) + " h ago";
    return std::to_string(age / 86400) + " d ago";
}

// One book per process, built on the first call.
TAvailabilityBook& TAvailabilityBook::Program() {
    static TAvailabilityBook book;
    return book;
}

// A missing file gives an empty book instead of an error. The path is kept for later saves, and
// the book counts as saved.
void TAvailabilityBook::Load(const std::string& path) {
    entries_ = FileExists(path) ? Parse(ReadWholeFile(path, kMaxFileBytes))
                                : std::map<std::string, TAvailabilityEntry>{};
    path_ = path;
    unsaved_ = false;
    ++version_;
}

void TAvailabilityBook::Save() const {
    WriteFileAtomically(path_, Serialize(entries_));
}

// Throttles writes by a steady clock in milliseconds. With the last save at 1000 and an interval
// of 5000, a call at 5999 waits and a call at 6000 writes. lastSaveMs_ moves only when a save was
// due.
void TAvailabilityBook::SaveIfDue(std::int64_t steadyMs, std::int64_t intervalMs) {
    if (unsaved_ && steadyMs - lastSaveMs_ >= intervalMs) {
        SaveIfRecorded();
        lastSaveMs_ = steadyMs;
    }
}

void TAvailabilityBook::SaveIfRecorded() {
    if (!unsaved_)
        return;
    Save();
    unsaved_ = false;
}

// A name whose key comes out empty is ignored; a domain already in the book has its entry
// replaced.
void TAvailabilityBook::Record(std::string_view domain, TAvailabilityEntry entry) {
    std::string key = Key(domain);
    if (key.empty())
        return;
    entries_[std::move(key)] = std::move(entry);
    unsaved_ = true;
    ++version_;
}

const TAvailabilityEntry* TAvailabilityBook::Find(std::string_view domain) const {
    const auto found = entries_.find(Key(domain));
    return found == entries_.end() ? nullptr : &found->second;
}

void TAvailabilityBook::Clear() {
    entries_.clear();
    ++version_;
}

void TAvailabilityBook::AppendShown(std::string_view domain, std::string& out) const {
    const TAvailabilityEntry* entry = Find(domain);
    if (!entry)
        return;
    // When the Now hook is set, it replaces the system clock.
    const std::int64_t now = Now ? Now() : UtcNow();
    out += AvailabilityText(entry->Result.Answer);
    out += ", ";
    // A clock set back shows a check from the future as just made.
    out += AgeText(now > entry->CheckedAt ? now - entry->CheckedAt : 0);
}

// The map's key order makes the lines come out sorted by domain.
std::string TAvailabilityBook::Serialize(const std::map<std::string, TAvailabilityEntry>& entries) {
    std::string text;
    for (const auto& [domain, entry] : entries) {
        text += domain;
        text += '\t';
        text += AvailabilityText(entry.Result.Answer);
        text += '\t';
        text += FormatUtc(entry.CheckedAt);
        text += '\t';
        // A detail is printable already; a tab or line break here would break the file.
        text += PrintableText(entry.Result.Detail);
        text += '\n';
    }
    return text;
}

std::map<std::string, TAvailabilityEntry> TAvailabilityBook::Parse(std::string_view text,
                                                                   std::size_t* skipped) {
    std::map<std::string, TAvailabilityEntry> entries;
    std::size_t bad = 0;
    // Each pass takes one line, with or without a final newline, and strips a trailing carriage
    // return. Blank lines are neither kept nor counted as bad.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        std::string_view fields[4];
        std::size_t count = 0;
        // Counts every tab-separated field but keeps only the first four, so a line with three or
        // five fields gets a count of 3 or 5 and is rejected below.
        for (std::string_view rest = line;; ++count) {
            const std::size_t tab = rest.find('\t');
            if (count < 4)
                fields[count] = rest.substr(0, tab);
            if (tab == std::string_view::npos) {
                ++count;
                break;
            }
            rest.remove_prefix(tab + 1);
        }
        const std::string domain = count == 4 ? Key(fields[0]) : std::string();
        const std::optional<TAvailability> answer =
            count == 4 ? AvailabilityFromText(fields[1]) : std::nullopt;
        const std::optional<std::int64_t> time = count == 4 ? ParseUtc(fields[2]) : std::nullopt;
        // The name must already be in its key form, so only lines that read back unchanged are
        // kept. A later line for the same domain replaces an earlier one.
        if (domain.empty() || domain != fields[0] || !answer || !time) {
            ++bad;
            continue;
        }
        entries[domain] = {{*answer, PrintableText(fields[3])}, *time};
    }
    if (skipped)
        *skipped = bad;
    return entries;
}

}  // namespace norvale
