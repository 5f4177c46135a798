#include "insight/TNameInsight.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "util/TAscii.h"

namespace norvale {

namespace {
enum TCharKind : std::uint8_t { kLetter, kDigit, kDash, kOther };

constexpr TCharKind KindOf(char c) {
    const char f = FoldAscii(c);
    if (f >= 'a' && f <= 'z')
        return kLetter;
    if (c >= '0' && c <= '9')
        return kDigit;
    return c == '-' ? kDash : kOther;
}

constexpr bool IsVowel(char c) {
    const char f = FoldAscii(c);
    return f == 'a' || f == 'e' || f == 'i' || f == 'o' || f == 'u';
}

// Counts of words fit in 16 bits; this one means "no way".
constexpr std::uint16_t kNone = 0xffff;

// Bits of mask from the highest down.
template <class TUse>
void ForEachLengthDown(std::uint64_t mask, const TUse& use) {
    while (mask) {
        const int bit = 63 - std::countl_zero(mask);
        mask &= ~(std::uint64_t(1) << bit);
        if (!use(bit + 1))
            return;
    }
}
}  // namespace

// The choice is made in passes over the words found in the name, each a walk from the
// end backwards: the fewest words and, among those, the longest shortest word (both
// follow from the same words after each position, so one pass finds them); then the
// longest longest word using only words at least that shortest length; then, from the
// front, the longest word at each step that still allows all of that.
bool SplitName(std::string_view name, const TDictionary& dictionary, TNameSplit& out) {
    out = TNameSplit{};
    const std::size_t n = name.size();
    if (n > kMaxSplitLength)
        return false;
    TCharKind kind[kMaxSplitLength];
    for (std::size_t i = 0; i < n; ++i) {
        kind[i] = KindOf(name[i]);
        if (kind[i] == kOther)
            return false;
    }

    // The words that begin at each position a split can reach, run by run: a letter
    // run whose end no chain of words reaches leaves the name without a split, and
    // positions no chain reaches need no look-up.
    std::uint64_t lengths[kMaxSplitLength];
    for (std::size_t begin = 0; begin < n;) {
        if (kind[begin] != kLetter) {
            ++begin;
            continue;
        }
        std::size_t end = begin;
        while (end < n && kind[end] == kLetter) ++end;
        std::bitset<kMaxSplitLength + 1> reached;
        reached[begin] = true;
        for (std::size_t i = begin; i < end; ++i) {
            lengths[i] = 0;
            if (!reached[i])
                continue;
            const std::size_t rest = std::min(end - i, TDictionary::kMaxWordLength);
            lengths[i] = dictionary.WordLengths(name.substr(i, rest));
            for (std::uint64_t m = lengths[i]; m; m &= m - 1)
                reached[i + static_cast<std::size_t>(std::countr_zero(m)) + 1] = true;
        }
        if (!reached[end])
            return false;
        begin = end;
    }

    // Fewest words from each position to the end, and the longest shortest word among
    // those ways (255: no word yet).
    std::uint16_t count[kMaxSplitLength + 1];
    std::uint8_t shortest[kMaxSplitLength + 1];
    count[n] = 0;
    shortest[n] = 255;
    for (std::size_t i = n; i-- > 0;) {
        if (kind[i] != kLetter) {
            count[i] = count[i + 1];
            shortest[i] = shortest[i + 1];
            continue;
        }
        std::uint16_t bestCount = kNone;
        std::uint8_t bestShortest = 0;
        ForEachLengthDown(lengths[i], [&](int length) {
            const std::size_t j = i + static_cast<std::size_t>(length);
            if (count[j] == kNone)
                return true;
            const auto c = static_cast<std::uint16_t>(count[j] + 1);
            const auto s = static_cast<std::uint8_t>(std::min(length, int(shortest[j])));
            if (c < bestCount || (c == bestCount && s > bestShortest)) {
                bestCount = c;
                bestShortest = s;
            }
            return true;
        });
        count[i] = bestCount;
        shortest[i] = bestShortest;
    }
    if (count[0] == kNone)
        return false;
    out.Found = true;
    out.Words = count[0];
    if (count[0] == 0)
        return true;  // digits and dashes only
    const int minLength = shortest[0];
    const auto allowed = [&](std::size_t i) {
        // Words of at least minLength letters only.
        return lengths[i] & ~((std::uint64_t(1) << (minLength - 1)) - 1);
    };

    // With those words only: fewest words again, and the longest longest word.
    std::uint16_t count2[kMaxSplitLength + 1];
    std::uint8_t longest[kMaxSplitLength + 1];
    count2[n] = 0;
    longest[n] = 0;
    for (std::size_t i = n; i-- > 0;) {
        if (kind[i] != kLetter) {
            count2[i] = count2[i + 1];
            longest[i] = longest[i + 1];
            continue;
        }
        std::uint16_t bestCount = kNone;
        std::uint8_t bestLongest = 0;
        ForEachLengthDown(allowed(i), [&](int length) {
            const std::size_t j = i + static_cast<std::size_t>(length);
            if (count2[j] == kNone)
                return true;
            const auto c = static_cast<std::uint16_t>(count2[j] + 1);
            const auto l = static_cast<std::uint8_t>(std::max(length, int(longest[j])));
            if (c < bestCount || (c == bestCount && l > bestLongest)) {
                bestCount = c;
                bestLongest = l;
            }
            return true;
        });
        count2[i] = bestCount;
        longest[i] = bestLongest;
    }
    const int maxLength = longest[0];

    // Fewest words from each position with those words, [1]: a word of maxLength
    // letters still to come.
    std::uint16_t rest[kMaxSplitLength + 1][2];
    rest[n][0] = 0;
    rest[n][1] = kNone;
    for (std::size_t i = n; i-- > 0;) {
        if (kind[i] != kLetter) {
            rest[i][0] = rest[i + 1][0];
            rest[i][1] = rest[i + 1][1];
            continue;
        }
        rest[i][0] = rest[i][1] = kNone;
        ForEachLengthDown(allowed(i), [&](int length) {
            const std::size_t j = i + static_cast<std::size_t>(length);
            for (int need = 0; need < 2; ++need) {
                const std::uint16_t after = rest[j][need && length < maxLength];
                if (after != kNone && after + 1 < rest[i][need])
                    rest[i][need] = static_cast<std::uint16_t>(after + 1);
            }
            return true;
        });
    }

    // From the front: at each step the longest word that still allows all of that.
    int left = out.Words;
    int need = 1;
    for (std::size_t i = 0; i < n;) {
        if (kind[i] != kLetter) {
            ++i;
            continue;
        }
        std::size_t next = n;
        ForEachLengthDown(allowed(i), [&](int length) {
            const std::size_t j = i + static_cast<std::size_t>(length);
            const int needAfter = need && length < maxLength;
            if (rest[j][needAfter] == kNone || rest[j][needAfter] + 1 != left)
                return true;
            next = j;
            need = needAfter;
            return false;
        });
        assert(next != n || left == 1);
        out.WordStarts[i] = true;
        --left;
        i = next;
    }
    return true;
}

void AppendSplitText(std::string_view name, const TNameSplit& split, std::string& out) {
    if (!split.Found)
        return;
    const std::size_t start = out.size();
    bool inToken = false;
    TCharKind previous = kDash;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const TCharKind kind = KindOf(name[i]);
        if (kind == kDash) {
            inToken = false;
        } else {
            const bool begins =
                !inToken || kind != previous || (kind == kLetter && split.WordStarts[i]);
            if (begins && out.size() > start)
                out += ' ';
            out += name[i];
            inToken = true;
        }
        previous = kind;
    }
}

void AppendShape(std::string_view name, std::string& out) {
    for (char c : name) {
        switch (KindOf(c)) {
            case kLetter:
                out += IsVowel(c) ? 'V' : 'C';
                break;
            case kDigit:
                out += 'N';
                break;
            case kDash:
                out += '-';
                break;
            case kOther:
                out += '?';
                break;
        }
    }
}

std::string TScoreParts::Describe() const {
    const auto part = [](const char* what, int points, int of) {
        return std::string(what) + ' ' + std::to_string(points) + '/' + std::to_string(of);
    };
    return part("length", Length, kMaxLength) + " + " + part("words", Words, kMaxWords) + " + " +
           part("no digits or dashes", Clean, kMaxClean) + " + " +
           part("consonant runs", Consonants, kMaxConsonants) + " + " +
           part("vowels", Vowels, kMaxVowels);
}

TScoreParts ScoreName(std::string_view name, int words) {
    TScoreParts parts;
    if (name.empty())
        return parts;
    const int n = static_cast<int>(std::min<std::size_t>(name.size(), 1000));
    parts.Length = std::max(0, TScoreParts::kMaxLength - 2 * std::max(0, n - 4));
    static constexpr int kByWords[] = {0, 35, 28, 20, 12, 6};
    parts.Words = kByWords[std::min(words, 5)];

    // Letters are judged as if digits and dashes were not there, so that taking a digit
    // or a dash out of a name never lowers these two parts.
    int digits = 0, dashes = 0, letters = 0, vowels = 0, run = 0, longestRun = 0;
    for (char c : name) {
        switch (KindOf(c)) {
            case kLetter:
                ++letters;
                if (IsVowel(c)) {
                    ++vowels;
                    run = 0;
                } else {
                    longestRun = std::max(longestRun, ++run);
                }
                break;
            case kDigit:
                ++digits;
                break;
            case kDash:
                ++dashes;
                break;
            case kOther:
                break;
        }
    }
    parts.Clean =
        std::max(0, TScoreParts::kMaxClean - 5 * std::min(dashes, 3) - 3 * std::min(digits, 5));
    if (letters > 0) {
        static constexpr int kByRun[] = {10, 10, 10, 6, 2};
        parts.Consonants = longestRun < 5 ? kByRun[longestRun] : 0;
        // Full marks from 30% to 60% vowels, falling to none at 0% and at 100%.
        if (10 * vowels < 3 * letters)
            parts.Vowels = 100 * vowels / (3 * letters);
        else if (10 * vowels > 6 * letters)
            parts.Vowels = 100 * (letters - vowels) / (4 * letters);
        else
            parts.Vowels = TScoreParts::kMaxVowels;
    }
    return parts;
}

TNameInsight AnalyseName(std::string_view name, const TDictionary& dictionary) {
    TNameInsight insight;
    TNameSplit split;
    if (SplitName(name, dictionary, split)) {
        insight.Words = split.Words;
        AppendSplitText(name, split, insight.Split);
    }
    AppendShape(name, insight.Shape);
    insight.Parts = ScoreName(name, insight.Words);
    return insight;
}

std::uint64_t PackInsight(std::string_view name, const TDictionary& dictionary) {
    TNameSplit split;
    const bool found = SplitName(name, dictionary, split);
    const int words = found ? split.Words : 0;
    std::uint64_t packed = static_cast<std::uint64_t>(ScoreName(name, words).Total()) |
                           static_cast<std::uint64_t>(words) << 8;
    if (found && name.size() <= kPackedStarts) {
        packed |= 0x80;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (split.WordStarts[i])
                packed |= std::uint64_t(1) << (16 + i);
    }
    return packed;
}

void AppendPackedSplit(std::uint64_t packed, std::string_view name, const TDictionary& dictionary,
                       std::string& out) {
    TNameSplit split;
    if (packed & 0x80) {
        split.Found = true;
        split.Words = PackedWords(packed);
        for (std::size_t i = 0; i < name.size() && i < kPackedStarts; ++i)
            split.WordStarts[i] = (packed >> (16 + i)) & 1;
    } else if (name.size() > kPackedStarts) {
        SplitName(name, dictionary, split);
    }
    AppendSplitText(name, split, out);
}

}  // namespace norvale
