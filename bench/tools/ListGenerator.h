#pragma once

// The synthetic deleting-domains list of norvale-gen-list, shared with the benchmarks
// that need records without reading a file. The same seed always gives the same bytes
// on every machine: the generator is our own, not std's distributions (whose output
// varies by library).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace norvale::bench {

struct TRandom {
    std::uint64_t state;
    std::uint64_t Next() {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
};

struct TExtension {
    const char* text;
    unsigned weight;  // per thousand
};

// Roughly the shape of the real lists: com dominates, the other nine of the rule
// editor's extensions follow, about 10% are extensions no rule can choose.
inline constexpr TExtension kExtensions[] = {
    {"com", 480}, {"net", 90}, {"org", 70},   {"info", 60},   {"biz", 30},
    {"ca", 30},   {"us", 30},  {"co.uk", 50}, {"org.uk", 30}, {"me.uk", 30},
    {"de", 25},   {"io", 15},  {"eu", 15},    {"fr", 10},     {"nl", 10},
    {"it", 8},    {"es", 7},   {"tv", 5},     {"cc", 5},      {"ws", 5},
    {"mobi", 5},  {"name", 5}, {"pro", 5},    {"asia", 5},    {"co", 5},
};

inline const char* PickExtension(TRandom& random) {
    unsigned total = 0;
    for (const auto& e : kExtensions) total += e.weight;
    unsigned pick = random.Below(total);
    for (const auto& e : kExtensions) {
        if (pick < e.weight)
            return e.text;
        pick -= e.weight;
    }
    return "com";
}

// A list published daily holds the deletions of the next few days only.
inline const char* PickDate(TRandom& random) {
    static constexpr const char* kDates[] = {"12/27/2026", "12/28/2026", "12/29/2026",
                                             "12/30/2026", "12/31/2026", "01/01/2027",
                                             "01/02/2027", "01/03/2027"};
    return kDates[random.Below(8)];
}

// Common words of the names people register, all in the dictionary of the name
// insight, so that generated names meet the split as real ones do.
inline constexpr const char* kWords[] = {
    "shop",   "best",    "online",  "home",   "car",    "cars",   "buy",    "sell",    "cheap",
    "deal",   "deals",   "web",     "net",    "app",    "apps",   "cloud",  "data",    "tech",
    "smart",  "digital", "my",      "the",    "go",     "get",    "top",    "one",     "first",
    "new",    "big",     "good",    "green",  "blue",   "red",    "black",  "gold",    "star",
    "sun",    "sky",     "city",    "world",  "love",   "life",   "health", "fit",     "food",
    "pizza",  "coffee",  "tea",     "wine",   "beer",   "travel", "trip",   "hotel",   "house",
    "land",   "farm",    "garden",  "pet",    "pets",   "dog",    "cat",    "baby",    "kids",
    "game",   "games",   "play",    "music",  "art",    "photo",  "video",  "news",    "blog",
    "media",  "design",  "studio",  "market", "store",  "mall",   "trade",  "pay",     "cash",
    "money",  "bank",    "loan",    "credit", "invest", "fund",   "coin",   "job",     "jobs",
    "work",   "team",    "group",   "hub",    "lab",    "labs",   "zone",   "point",   "link",
    "click",  "mobile",  "phone",   "box",    "bag",    "book",   "books",  "school",  "learn",
    "code",   "desk",    "soft",    "light",  "power",  "energy", "solar",  "water",   "fresh",
    "pure",   "organic", "natural", "yoga",   "spa",    "beauty", "style",  "fashion", "shoe",
    "shoes",  "watch",   "gift",    "gifts",  "party",  "event",  "ticket", "sport",   "sports",
    "bike",   "auto",    "parts",   "repair", "fix",    "clean",  "plan",   "legal",   "law",
    "doctor", "care",    "dental",  "clinic", "rent",   "now",    "fast",   "easy",    "quick",
    "free",   "pro",     "plus",    "max",    "prime",  "royal",  "urban",  "local",   "global",
    "north",  "south",   "east",    "west",   "bay",    "river",  "lake",   "hill",    "rock",
    "stone",  "wood",    "fire",    "ice",    "snow",   "rain",   "wind",   "moon",    "ocean"};

// Appends a name, most of them short as in real lists. Shares, per hundred: 35 random
// letters (3-20), 10 random letters with digits, 8 with dashes (never first, last or
// two in a row), 20 one word, 18 two words, 5 a word and a number, 4 two words with a
// dash between.
inline void AppendName(TRandom& random, std::string& out) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
    static constexpr char kDigits[] = "0123456789";
    const auto word = [&random]() { return kWords[random.Below(std::size(kWords))]; };
    const unsigned style = random.Below(100);
    if (style >= 53) {
        if (style < 73) {
            out += word();
        } else if (style < 91) {
            out += word();
            out += word();
        } else if (style < 96) {
            const bool numberFirst = random.Below(4) == 0;
            const unsigned number = random.Below(random.Below(2) ? 100 : 10000);
            if (numberFirst)
                out += std::to_string(number);
            out += word();
            if (!numberFirst)
                out += std::to_string(number);
        } else {
            out += word();
            out.push_back('-');
            out += word();
        }
        return;
    }
    unsigned length = 3 + random.Below(6) + random.Below(6) + random.Below(7);
    if (length > 20)
        length = 20;
    char previous = 0;
    for (unsigned i = 0; i < length; ++i) {
        char c = kLetters[random.Below(26)];
        if (style >= 35 && style < 45 && random.Below(4) == 0)
            c = kDigits[random.Below(10)];
        if (style >= 45 && i > 0 && i + 1 < length && previous != '-' && random.Below(5) == 0)
            c = '-';
        out.push_back(c);
        previous = c;
    }
}

// One line without its line end: "name.ext,MM/DD/YYYY".
// The first n records of the generated list (seed 1) appended to a table, with what the
// import would store: the name, its extension and date, the name's length. Any table
// with Open, Reserve and AppendRecord(name, extension, date, size) will do.
template <class TTable>
void FillTable(TTable& table, std::size_t n) {
    table.Open();
    table.Reserve(n);
    TRandom random{1};
    std::string name;
    for (std::size_t i = 0; i < n; ++i) {
        name.clear();
        AppendName(random, name);
        const char* extension = PickExtension(random);
        const char* date = PickDate(random);
        table.AppendRecord(name, extension, date, static_cast<std::int32_t>(name.size()));
    }
}

inline void AppendLine(TRandom& random, std::string& out) {
    AppendName(random, out);
    out.push_back('.');
    out += PickExtension(random);
    out.push_back(',');
    out += PickDate(random);
}

}  // namespace norvale::bench
