#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domains/TExtensions.h"
#include "rules/TRule.h"

namespace norvale {

// The active rules: copies of the checked rules with their bare keywords, which is all
// the matcher reads. Rebuilt by BuildActiveRules from the rule list.
class TActiveRules {
public:
    void BuildActiveRules(const TRuleList& LV);
    void Clear();

    // True when some active rule accepts the domain (name without extension, and the
    // extension, both as stored). Raises "'%s' is not a valid integer value" when it
    // reaches a rule whose length cell holds no valid number.
    bool MatchesRules(std::string_view name, std::string_view extension) const;

    const TRuleList& Rows() const;                           // LVChecked's rows
    const std::vector<std::string>& ActiveKeywords() const;  // the rules' keywords

    // Checked rules left out because they were read from rows short of sub-items (only
    // files written elsewhere hold such rows): their 0-based rows in the rule list.
    const std::vector<std::size_t>& SkippedRows() const { return skipped_; }

private:
    enum class TKeywordTest : std::uint8_t { None, Anywhere, AtStart, AtEnd };
    enum class TLengthTest : std::uint8_t { Any, Exactly, AtMost, Invalid };

    // One active rule, decoded once per build so that the walk over a few million
    // names does not parse cells.
    struct TCompiled {
        TKeywordTest keywordTest = TKeywordTest::None;
        std::string keyword;
        std::string exclude;
        std::uint64_t keywordClasses = 0;  // the keyword's bytes, as in TNameFacts
        std::uint64_t excludeClasses = 0;
        bool noDashes = false;
        bool noDigits = false;
        TLengthTest lengthTest = TLengthTest::Any;
        std::int64_t length = 0;
        std::string lengthText;         // the number part, for the error message
        TExtensionMask extensions = 0;  // bit i: the rule accepts kExtensions[i]
    };
    // What the tests need to know of a name, found in one pass of one table look-up a
    // byte: a set of the byte classes it holds. Letters (either case), digits and the
    // dash each have a class of their own, so the dash and digit tests are exact; the
    // rest share classes, enough for a keyword with a byte the name lacks to be passed
    // over without a search.
    struct TNameFacts {
        std::uint64_t classes = 0;
        static TNameFacts Of(std::string_view name);
        bool MayContain(std::uint64_t needed) const { return (classes & needed) == needed; }
    };
    static TCompiled Compile(const TRule& rule);
    // The tests that remain once a rule is among a name's candidates and the name holds
    // every byte class of its keyword: the keyword and the exclusion. Every test of a rule is a
    // plain condition, so their order does not change the answer; a rule whose length is not a
    // number raises when they all hold.
    static bool KeywordsHold(const TCompiled& rule, std::string_view name, const TNameFacts& facts);

    // The rules a domain can reach, as bit sets over compiled_ (words_ words each): by
    // extension (kNoExtension: none of the table) and name length (kLongNames: that long
    // or longer), then narrowed by the name's byte classes (byLackedClasses_). A rule whose
    // length is not a number is in every bucket, since it raises whatever the extension
    // and length. Bits are tested from the lowest up, which is the rules' order.
    static constexpr std::size_t kNoExtension = kExtensionCount;
    static constexpr std::size_t kLongNames = 64;
    static constexpr std::size_t kBucketCount = (kExtensionCount + 1) * (kLongNames + 1);
    void BuildCandidates();
    static bool LengthHolds(const TCompiled& rule, std::size_t length);
    bool MatchesAmong(const std::uint64_t* bucket, std::string_view name) const;

    TRuleList rows_;
    std::vector<std::string> keywords_;
    std::vector<TCompiled> compiled_;
    std::size_t words_ = 0;
    std::vector<std::uint64_t> bucketRules_;  // kBucketCount * words_
    // By word of rules, byte k of the byte classes (eight of them) and the classes of
    // that byte a name lacks: the rules whose keyword needs none of those classes and
    // which forbid none of the others (a dash, a digit).
    std::vector<std::uint64_t> byLackedClasses_;
    std::vector<std::size_t> skipped_;
};

// Position of extension in kExtensions, compared exactly; -1 when it is none of them.
int ExtensionIndex(std::string_view extension);

// The runtime's integer conversion as the matcher needs it: an optional sign and ASCII
// digits within 32 bits. False for anything else.
bool ParseRuleInteger(std::string_view text, std::int32_t& value);

}  // namespace norvale
