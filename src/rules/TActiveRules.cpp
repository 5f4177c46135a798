#include "rules/TActiveRules.h"

#include <array>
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
    const std::uint64_t v = Packed(extension);
    for (std::size_t i = 0; i < kExtensionCount; ++i)
        if (kPacked[i] == v && kExtensions[i].size() == extension.size())
            return static_cast<int>(i);
    return -1;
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
    candidateStart_.clear();
    candidates_.clear();
}

void TActiveRules::BuildCandidates() {
    candidateStart_.assign(1, 0);
    for (std::size_t ext = 0; ext <= kNoExtension; ++ext) {
        for (std::size_t length = 0; length <= kLongNames; ++length) {
            const auto n = static_cast<std::int64_t>(length);
            const bool longNames = length == kLongNames;
            for (std::uint32_t i = 0; i < compiled_.size(); ++i) {
                const TCompiled& rule = compiled_[i];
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
                    candidates_.push_back(i);
            }
            candidateStart_.push_back(static_cast<std::uint32_t>(candidates_.size()));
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

bool TActiveRules::TNameFacts::Dash() const {
    return (classes & kDashClasses) != 0;
}

bool TActiveRules::TNameFacts::Digit() const {
    return (classes & kDigitClasses) != 0;
}

bool TActiveRules::Accepts(const TCompiled& rule, std::string_view name, int extension,
                           const TNameFacts& facts) {
    const std::size_t n = name.size();
    const std::string& k = rule.keyword;
    if (rule.lengthTest != TLengthTest::Invalid) {
        // Every test is a plain condition here, so the cheap ones go first.
        if (extension < 0 || !(rule.extensions & (1u << extension)))
            return false;
        if (rule.lengthTest == TLengthTest::Exactly && static_cast<std::int64_t>(n) != rule.length)
            return false;
        if (rule.lengthTest == TLengthTest::AtMost && static_cast<std::int64_t>(n) > rule.length)
            return false;
        if (rule.noDashes && facts.Dash())
            return false;
        if (rule.noDigits && facts.Digit())
            return false;
    }
    switch (rule.keywordTest) {
        case TKeywordTest::None:
            break;
        case TKeywordTest::Anywhere:
            if (!facts.MayContain(rule.keywordClasses) || !Contains(name, k))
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
    if (rule.lengthTest != TLengthTest::Invalid)
        return true;
    // The first rule in order whose tests before the length hold raises, whatever the
    // extension: the conversion ends the caller's run there.
    if (rule.noDashes && facts.Dash())
        return false;
    if (rule.noDigits && facts.Digit())
        return false;
    RaiseInvalidLength(rule.lengthText);
}

bool TActiveRules::MatchesRules(std::string_view name, std::string_view extension) const {
    if (compiled_.empty())
        return false;
    const int ext = ExtensionIndex(extension);
    const std::size_t bucket =
        (ext < 0 ? kNoExtension : static_cast<std::size_t>(ext)) * (kLongNames + 1) +
        (name.size() < kLongNames ? name.size() : kLongNames);
    const std::uint32_t from = candidateStart_[bucket];
    const std::uint32_t to = candidateStart_[bucket + 1];
    if (from == to)
        return false;
    const TNameFacts facts = TNameFacts::Of(name);
    for (std::uint32_t c = from; c < to; ++c)
        if (Accepts(compiled_[candidates_[c]], name, ext, facts))
            return true;
    return false;
}

const TRuleList& TActiveRules::Rows() const {
    return rows_;
}
const std::vector<std::string>& TActiveRules::ActiveKeywords() const {
    return keywords_;
}

}  // namespace norvale
