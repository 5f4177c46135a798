#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "insight/TDictionary.h"

namespace norvale {

// What a name (the part before the extension) is made of, as a domain hunter reads it:
// its split into dictionary words, their number, its shape and a score.
//
// Split: the name is cut at dashes and between letters and digits; every digit run is
// a number token, every letter run is split into dictionary words. Of the ways to do
// that, the one with the fewest words wins; among equals the one whose shortest word
// is longest, then the one whose longest word is longest, then the one with the
// longer first word (and on, word by word). A letter run that words cannot cover, or
// any character that is not a letter, digit or dash, leaves the name without a split.

// Longer names are never split (no name the lists hold is).
constexpr std::size_t kMaxSplitLength = 255;

struct TNameSplit {
    bool Found = false;
    int Words = 0;                            // dictionary words, number tokens not counted
    std::bitset<kMaxSplitLength> WordStarts;  // the positions where a word begins
};

// false (and out.Found false) when the name has no split.
bool SplitName(std::string_view name, const TDictionary& dictionary, TNameSplit& out);
// The tokens of the split joined by blanks ("best shop", "shop 24"), letters as the
// name has them; nothing without a split.
void AppendSplitText(std::string_view name, const TNameSplit& split, std::string& out);

// One character per character of the name: C a consonant (y included), V a vowel
// (a, e, i, o, u), N a digit, "-" a dash, "?" anything else.
void AppendShape(std::string_view name, std::string& out);

// The score, 0 to 100, as the sum of five parts (the README gives the rules in words).
struct TScoreParts {
    static constexpr int kMaxLength = 30;
    static constexpr int kMaxWords = 35;
    static constexpr int kMaxClean = 15;
    static constexpr int kMaxConsonants = 10;
    static constexpr int kMaxVowels = 10;

    int Length = 0;      // short names score high
    int Words = 0;       // one word best, then two, ...; none: 0
    int Clean = 0;       // no digits and no dashes
    int Consonants = 0;  // the longest run of consonants is short
    int Vowels = 0;      // the share of vowels is that of easy words

    int Total() const { return Length + Words + Clean + Consonants + Vowels; }
    // "length 30/30 + words 35/35 + ...", for a tooltip.
    std::string Describe() const;
};
// words: the Words of the name (0 without a split).
TScoreParts ScoreName(std::string_view name, int words);

// Everything about one name.
struct TNameInsight {
    int Words = 0;
    std::string Split;
    std::string Shape;
    TScoreParts Parts;
    int Score() const { return Parts.Total(); }
};
TNameInsight AnalyseName(std::string_view name,
                         const TDictionary& dictionary = TDictionary::Program());

// The insight of a name in 8 bytes, the most a list keeps per record: the score, the
// number of words and, for a name of up to kPackedStarts characters, where its words
// begin, so that the split's text can be made again without the dictionary.
constexpr std::size_t kPackedStarts = 48;
std::uint64_t PackInsight(std::string_view name, const TDictionary& dictionary);
constexpr int PackedScore(std::uint64_t packed) {
    return static_cast<int>(packed & 0x7f);
}
constexpr int PackedWords(std::uint64_t packed) {
    return static_cast<int>((packed >> 8) & 0xff);
}
// The split's text of name from its packed insight; a longer name is split again with
// the dictionary (which must be the one that packed it).
void AppendPackedSplit(std::uint64_t packed, std::string_view name, const TDictionary& dictionary,
                       std::string& out);

}  // namespace norvale
