#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "domains/TDomainTable.h"

namespace norvale {
// Readable records in failure messages.
inline void PrintTo(const TDomainRecord& r, std::ostream* os) {
    *os << "{" << r.Domain << ", " << r.Dom << ", " << r.ExDate << ", " << r.Size << "}";
}
}  // namespace norvale

namespace norvale::test {

// Every record the table yields, walked with its cursor.
inline std::vector<TDomainRecord> Walk(TDomainTable& table) {
    std::vector<TDomainRecord> out;
    for (table.First(); !table.Eof(); table.Next()) out.push_back(table.CurrentRecord());
    return out;
}

inline std::vector<std::string> WalkDomains(TDomainTable& table) {
    std::vector<std::string> out;
    for (table.First(); !table.Eof(); table.Next())
        out.emplace_back(table.Text(TDomainField::Domain));
    return out;
}

inline TDomainTable TableOf(const std::vector<TDomainRecord>& records) {
    TDomainTable table;
    table.Open();
    for (const auto& r : records) table.AppendRecord(r);
    return table;
}

// Records whose texts collide often: a small alphabet of letters in both cases,
// a digit, a dash and a byte above 0x7f, lengths 0 to 20, so that long common prefixes,
// ties and case-only differences all occur.
inline std::vector<TDomainRecord> CollidingRecords(std::size_t count, std::uint64_t seed) {
    static constexpr char kAlphabet[] = {'a', 'A', 'b', 'B', '1', '-', '\xe9'};
    std::uint64_t state = seed;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(state >> 33);
    };
    const auto text = [&](unsigned maxLength) {
        std::string s;
        const unsigned length = next() % (maxLength + 1);
        // Most texts share a long prefix, so the comparison must look past eight bytes.
        if (next() % 2)
            s = "abababab";
        for (unsigned i = 0; i < length; ++i) s.push_back(kAlphabet[next() % sizeof kAlphabet]);
        return s;
    };
    std::vector<TDomainRecord> records;
    for (std::size_t i = 0; i < count; ++i) {
        TDomainRecord r;
        r.Domain = text(12);
        r.Dom = text(2).substr(0, 10);
        r.ExDate = text(4).substr(0, 12);
        r.Size = static_cast<std::int32_t>(next() % 21) - 3;
        records.push_back(r);
    }
    return records;
}

// Records for the corner cases of a radix sort: each text is one of the stems followed
// by up to maxTail bytes of the alphabet, cut to its field's width as the table stores
// it; each size one of sizes.
struct TRecordShape {
    std::vector<std::string> stems;
    std::string alphabet;
    unsigned maxTail = 0;
    std::vector<std::int32_t> sizes;
};

inline std::vector<TDomainRecord> ShapedRecords(const TRecordShape& shape, std::size_t count,
                                                std::uint64_t seed) {
    std::uint64_t state = seed;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(state >> 33);
    };
    const auto text = [&](std::size_t width) {
        std::string s = shape.stems[next() % shape.stems.size()];
        const unsigned tail = shape.alphabet.empty() ? 0 : next() % (shape.maxTail + 1);
        for (unsigned i = 0; i < tail; ++i)
            s.push_back(shape.alphabet[next() % shape.alphabet.size()]);
        return s.substr(0, width);
    };
    std::vector<TDomainRecord> records;
    for (std::size_t i = 0; i < count; ++i) {
        TDomainRecord r;
        r.Domain = text(kDomainWidth);
        r.Dom = text(kDomWidth);
        r.ExDate = text(kExDateWidth);
        r.Size = shape.sizes[next() % shape.sizes.size()];
        records.push_back(r);
    }
    return records;
}

// The order the table must yield: stable in both directions, ASCII letters folded,
// bytes unsigned, Size as a number, ExDate by the day where it reads MM/DD/YYYY and
// as text after the dates.
inline std::vector<TDomainRecord> ReferenceSort(std::vector<TDomainRecord> records,
                                                TDomainField field,
                                                TSortOrder direction = TSortOrder::Ascending) {
    const auto text = [&](const TDomainRecord& r) -> const std::string& {
        return field == TDomainField::Domain ? r.Domain
               : field == TDomainField::Dom  ? r.Dom
                                             : r.ExDate;
    };
    // Folded once per record, not once per comparison.
    std::vector<std::string> folded;
    for (const auto& r : records) {
        std::string f = field == TDomainField::Size ? std::string() : text(r);
        for (char& c : f)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        folded.push_back(std::move(f));
    }
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The day of each MM/DD/YYYY text as (year, month, day); nullopt for any other text.
    std::vector<std::optional<std::tuple<int, int, int>>> days;
    if (field == TDomainField::ExDate) {
        static const std::regex kDate("([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})");
        for (const auto& r : records) {
            std::smatch m;
            std::optional<std::tuple<int, int, int>> day;
            if (std::regex_match(r.ExDate, m, kDate)) {
                const int month = std::stoi(m[1]), date = std::stoi(m[2]);
                if (month >= 1 && month <= 12 && date >= 1 && date <= 31)
                    day = std::tuple(std::stoi(m[3]), month, date);
            }
            days.push_back(day);
        }
    }
    const auto compare = [&](std::size_t a, std::size_t b) {
        if (field == TDomainField::Size)
            return (records[a].Size > records[b].Size) - (records[a].Size < records[b].Size);
        if (field == TDomainField::ExDate) {
            const auto& x = days[a];
            const auto& y = days[b];
            if (x && y)
                return (*x > *y) - (*x < *y);
            if (x || y)
                return x ? -1 : 1;
        }
        // char_traits<char> compares bytes as unsigned char.
        return folded[a].compare(folded[b]);
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return direction == TSortOrder::Ascending ? compare(a, b) < 0 : compare(a, b) > 0;
    });
    std::vector<TDomainRecord> sorted;
    for (std::size_t i : order) sorted.push_back(std::move(records[i]));
    return sorted;
}

}  // namespace norvale::test
