#include "rules/TActiveRules.h"

#include <array>
#include <bit>
#include <cstring>

#include "rules/TRuleCells.h"
#include "util/ENorvaleError.h"

namespace norvale {

namespace {
// Short texts compared as one number: every extension of the table fits in eight bytes,
// and the walk looks one up per domain.
constexpr std::uint64_t Packed(std::string_view text) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        v |= std::uint64_t(static_cast<unsigned char>(text[i])) << (8 * i);
    return v;
}
static_assert(kLongestExtension <= sizeof(std::uint64_t));

constexpr std::array<std::uint64_t, kExtensionCount> kPacked = [] {
    std::array<std::uint64_t, kExtensionCount> packed{};
    for (std::size_t i = 0; i < kExtensionCount; ++i) packed[i] = Packed(kExtensions[i]);
    return packed;
}();

// Packed for a text of at most eight bytes, without a loop: two loads that may overlap.
std::uint64_t PackedShort(const char* s, std::size_t n) {
    if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + n - 4, 4);
        return head | (std::uint64_t(tail) << (8 * (n - 4)));
    }
    if (n == 0)
        return 0;
    const auto byte = [s](std::size_t i) {
        return std::uint64_t(static_cast<unsigned char>(s[i])) << (8 * i);
    };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// The extension table as a perfect hash of the packed texts: a multiplier that gives
// each extension a slot of its own, found when the program is built.
constexpr int kExtensionSlotBits = 5;
constexpr std::size_t ExtensionSlot(std::uint64_t packed, std::uint64_t multiplier) {
    return static_cast<std::size_t>((packed * multiplier) >> (64 - kExtensionSlotBits));
}
constexpr std::uint64_t kExtensionMultiplier = [] {
    for (std::uint64_t k = 1;; ++k) {
        const std::uint64_t m = (k * 0x9E3779B97F4A7C15u) | 1;
        std::uint32_t used = 0;
        bool distinct = true;
        for (const std::uint64_t p : kPacked) {
            const std::uint32_t bit = std::uint32_t(1) << ExtensionSlot(p, m);
            distinct = distinct && !(used & bit);
            used |= bit;
        }
        if (distinct)
            return m;
    }
}();
constexpr std::array<std::int8_t, std::size_t(1) << kExtensionSlotBits> kExtensionAtSlot = [] {
    std::array<std::int8_t, std::size_t(1) << kExtensionSlotBits> slots{};
    for (auto& s : slots) s = -1;
    for (std::size_t i = 0; i < kExtensionCount; ++i)
        slots[ExtensionSlot(kPacked[i], kExtensionMultiplier)] = static_cast<std::int8_t>(i);
    return slots;
}();

bool SameBytes(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The byte classes of TNameFacts: a-z and A-Z 0..25, 0-9 26..35, "-" 36, the other
// bytes spread over 37..63.
constexpr int kFirstDigitClass = 26;
constexpr int kDashClass = 36;
constexpr std::array<std::uint64_t, 256> kByteClass = [] {
    std::array<std::uint64_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        int cls = 37 + c % 27;
        if (c >= 'a' && c <= 'z')
            cls = c - 'a';
        else if (c >= 'A' && c <= 'Z')
            cls = c - 'A';
        else if (c >= '0' && c <= '9')
            cls = kFirstDigitClass + (c - '0');
        else if (c == '-')
            cls = kDashClass;
        table[static_cast<std::size_t>(c)] = std::uint64_t(1) << cls;
    }
    return table;
}();
constexpr std::uint64_t kDigitClasses = std::uint64_t(0x3FF) << kFirstDigitClass;
constexpr std::uint64_t kDashClasses = std::uint64_t(1) << kDashClass;

// Out of line, so that the tests a name goes through stay small enough to inline.
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void RaiseInvalidLength(const std::string& text) {
    throw ENorvaleError("'" + text + "' is not a valid integer value");
}

// Names are short, so a plain scan beats the library's setup for long texts.
bool Contains(std::string_view text, const std::string& key) {
    const std::size_t m = key.size();
    if (m > text.size())
        return false;
    const char first = key[0];
    const char* p = text.data();
    const char* last = p + (text.size() - m);
    for (; p <= last; ++p)
        if (*p == first && SameBytes(p + 1, key.data() + 1, m - 1))
            return true;
    return false;
}
}  // namespace

int ExtensionIndex(std::string_view extension) {
    if (extension.size() > sizeof(std::uint64_t))
        return -1;
    const std::uint64_t v = PackedShort(extension.data(), extension.size());
    const int i = kExtensionAtSlot[ExtensionSlot(v, kExtensionMultiplier)];
    if (i < 0 || kPacked[std::size_t(i)] != v ||
        kExtensions[std::size_t(i)].size() != extension.size())
        return -1;
    return i;
}

bool ParseRuleInteger(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    std::int64_t n = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
        if (n > std::int64_t(1) << 31)
            return false;
    }
    if (negative)
        n = -n;
    if (n < INT32_MIN || n > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(n);
    return true;
}

void TActiveRules::Clear() {
    keywords_.clear();
    rows_.clear();
    compiled_.clear();
    skipped_.clear();
    words_ = 0;
    bucketRules_.clear();
    byLackedClasses_.clear();
}

void TActiveRules::BuildCandidates() {
    words_ = (compiled_.size() + 63) / 64;
    bucketRules_.assign(kBucketCount * words_, 0);
    for (std::size_t i = 0; i < compiled_.size(); ++i) {
        const TCompiled& rule = compiled_[i];
        const std::uint64_t bit = std::uint64_t(1) << (i % 64);
        for (std::size_t ext = 0; ext <= kNoExtension; ++ext) {
            for (std::size_t length = 0; length <= kLongNames; ++length) {
                const auto n = static_cast<std::int64_t>(length);
                const bool longNames = length == kLongNames;
                bool reachable = rule.lengthTest == TLengthTest::Invalid;
                if (!reachable && ext != kNoExtension && (rule.extensions & (1u << ext))) {
                    switch (rule.lengthTest) {
                        case TLengthTest::Any:
                            reachable = true;
                            break;
                        case TLengthTest::Exactly:
                            reachable = longNames ? rule.length >= n : rule.length == n;
                            break;
                        case TLengthTest::AtMost:
                            reachable = rule.length >= n;
                            break;
                        case TLengthTest::Invalid:
                            break;
                    }
                }
                if (reachable)
                    bucketRules_[(ext * (kLongNames + 1) + length) * words_ + i / 64] |= bit;
            }
        }
    }

    // What a rule asks of a name's byte classes: every class of its keyword present, and
    // no dash or no digit where it forbids them. Each byte of the classes is a test of
    // its own, so a table for each byte, by the classes of that byte the name lacks,
    // gives the rules that pass it.
    const auto forbidden = [](const TCompiled& rule) {
        return (rule.noDashes ? kDashClasses : 0) | (rule.noDigits ? kDigitClasses : 0);
    };
    byLackedClasses_.assign(words_ * 8 * 256, 0);
    for (std::size_t i = 0; i < compiled_.size(); ++i) {
        const std::uint64_t needs = compiled_[i].keywordClasses;
        const std::uint64_t forbids = forbidden(compiled_[i]);
        for (std::size_t k = 0; k < 8; ++k) {
            const std::uint64_t byteClasses = std::uint64_t(0xFF) << (8 * k);
            for (std::size_t lacked = 0; lacked < 256; ++lacked) {
                const std::uint64_t lacks = std::uint64_t(lacked) << (8 * k);
                if ((needs & lacks) == 0 && (forbids & byteClasses & ~lacks) == 0)
                    byLackedClasses_[((i / 64) * 8 + k) * 256 + lacked] |= std::uint64_t(1)
                                                                           << (i % 64);
            }
        }
    }
}

TActiveRules::TCompiled TActiveRules::Compile(const TRule& rule) {
    TCompiled c;
    if (!rule.keyword.empty()) {
        switch (rule.position) {
            case TKeyPosition::Anywhere:
                c.keywordTest = TKeywordTest::Anywhere;
                break;
            case TKeyPosition::AtStart:
                c.keywordTest = TKeywordTest::AtStart;
                break;
            case TKeyPosition::AtEnd:
                c.keywordTest = TKeywordTest::AtEnd;
                break;
            case TKeyPosition::Unmarked:
                break;
        }
        c.keyword = rule.keyword;
    }
    c.exclude = rule.excludeKeyword;
    // An unmarked pattern keeps its keyword but tests none, so it needs no byte of it.
    if (c.keywordTest != TKeywordTest::None)
        c.keywordClasses = TNameFacts::Of(c.keyword).classes;
    c.excludeClasses = TNameFacts::Of(c.exclude).classes;
    c.noDashes = rule.noDashes;
    c.noDigits = rule.noDigits;

    if (rule.length.choice == TLengthChoice::NoMatter) {
        c.lengthTest = TLengthTest::Any;
    } else {
        std::int32_t n = 0;
        if (ParseRuleInteger(rule.length.number, n)) {
            c.lengthTest = rule.length.choice == TLengthChoice::NoMoreThan ? TLengthTest::AtMost
                                                                           : TLengthTest::Exactly;
            c.length = n;
        } else {
            c.lengthTest = TLengthTest::Invalid;
            c.lengthText = rule.length.number;
        }
    }
    c.extensions = rule.extensions & kAllExtensions;
    return c;
}

void TActiveRules::BuildActiveRules(const TRuleList& LV) {
    Clear();
    for (std::size_t r = 0; r < LV.size(); ++r) {
        const TRule& rule = LV[r];
        if (!rule.checked)
            continue;
        // A short row says nothing about its missing cells; it takes no part in
        // matching, so it can neither fail every run nor accept everything.
        if (!HasAllCells(rule)) {
            skipped_.push_back(r);
            continue;
        }
        TRule copy = WithoutSurplusCells(rule);
        compiled_.push_back(Compile(copy));
        keywords_.push_back(copy.keyword);
        rows_.push_back(std::move(copy));
    }
    BuildCandidates();
}

TActiveRules::TNameFacts TActiveRules::TNameFacts::Of(std::string_view name) {
    TNameFacts facts;
    for (const char c : name) facts.classes |= kByteClass[static_cast<unsigned char>(c)];
    return facts;
}

bool TActiveRules::KeywordsHold(const TCompiled& rule, std::string_view name,
                                const TNameFacts& facts) {
    const std::size_t n = name.size();
    const std::string& k = rule.keyword;
    switch (rule.keywordTest) {
        case TKeywordTest::None:
            break;
        case TKeywordTest::Anywhere:
            if (!Contains(name, k))
                return false;
            break;
        case TKeywordTest::AtStart:
            if (n < k.size() || !SameBytes(name.data(), k.data(), k.size()))
                return false;
            break;
        case TKeywordTest::AtEnd:
            if (n < k.size() || !SameBytes(name.data() + n - k.size(), k.data(), k.size()))
                return false;
            break;
    }
    if (!rule.exclude.empty() && facts.MayContain(rule.excludeClasses) &&
        Contains(name, rule.exclude))
        return false;
    return true;
}

bool TActiveRules::LengthHolds(const TCompiled& rule, std::size_t length) {
    const auto n = static_cast<std::int64_t>(length);
    switch (rule.lengthTest) {
        case TLengthTest::Exactly:
            return n == rule.length;
        case TLengthTest::AtMost:
            return n <= rule.length;
        case TLengthTest::Any:
        case TLengthTest::Invalid:
            break;
    }
    return true;
}

bool TActiveRules::MatchesAmong(const std::uint64_t* bucket, std::string_view name) const {
    const TNameFacts facts = TNameFacts::Of(name);
    const std::uint64_t lacks = ~facts.classes;
    for (std::size_t w = 0; w < words_; ++w) {
        std::uint64_t rules = bucket[w];
        const std::uint64_t* byLacked = &byLackedClasses_[w * 8 * 256];
        for (std::size_t k = 0; k < 8; ++k)
            rules &= byLacked[k * 256 + ((lacks >> (8 * k)) & 0xFF)];
        for (; rules != 0; rules &= rules - 1) {
            const TCompiled& rule = compiled_[w * 64 + std::size_t(std::countr_zero(rules))];
            if (!KeywordsHold(rule, name, facts))
                continue;
            // The first rule in order whose other tests hold raises, whatever the
            // extension and length: the conversion ends the caller's run there.
            if (rule.lengthTest == TLengthTest::Invalid)
                RaiseInvalidLength(rule.lengthText);
            // Names of kLongNames bytes and more share a bucket, which holds every rule
            // that one of them could pass.
            if (name.size() >= kLongNames && !LengthHolds(rule, name.size()))
                continue;
            return true;
        }
    }
    return false;
}

bool TActiveRules::MatchesRules(std::string_view name, std::string_view extension) const {
    if (words_ == 0)
        return false;
    const int ext = ExtensionIndex(extension);
    const std::size_t bucket =
        (ext < 0 ? kNoExtension : static_cast<std::size_t>(ext)) * (kLongNames + 1) +
        (name.size() < kLongNames ? name.size() : kLongNames);
    const std::uint64_t* rules = &bucketRules_[bucket * words_];
    // Most names reach no rule with one word of rules; they are done here.
    if (words_ == 1 && rules[0] == 0)
        return false;
    return MatchesAmong(rules, name);
}

const TRuleList& TActiveRules::Rows() const {
    return rows_;
}
const std::vector<std::string>& TActiveRules::ActiveKeywords() const {
    return keywords_;
}

}  // namespace norvale
