#pragma once

// Loads of short texts (names, extensions, dates) as numbers, shared by the sort keys
// of the domain table and the dictionaries of the list files.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace norvale {

// The first eight bytes of s in memory order, zeros past its end. Short texts are
// loaded as two overlapping halves (equal bytes where they overlap), which is quicker
// than a copy of variable length.
inline std::uint64_t LoadUpTo8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::uint64_t word = 0;
    if (n >= 8) {
        std::memcpy(&word, p, 8);
        return word;
    }
    if constexpr (std::endian::native == std::endian::little) {
        if (n >= 4) {
            std::uint32_t low, high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + n - 4, 4);
            return low | std::uint64_t(high) << (8 * (n - 4));
        }
        if (n > 0)
            return p[0] | std::uint64_t(p[n / 2]) << (8 * (n / 2)) |
                   std::uint64_t(p[n - 1]) << (8 * (n - 1));
        return 0;
    }
    if (n > 0)
        std::memcpy(&word, p, n);
    return word;
}

// A text of at most 16 bytes as two words: its bytes in memory order, zeros past its
// end. Two texts are equal when their lengths and words are.
struct TShortWords {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
};
inline TShortWords WordsOf(std::string_view s) {
    return {LoadUpTo8(s), s.size() > 8 ? LoadUpTo8(s.substr(8)) : 0};
}

// Whether the text the words hold, n bytes long, has a zero byte: the places past its
// end are made nonzero first. Records are checked for one before they are stored, a
// million times over, where a call to memchr for each short text costs more.
inline bool HasZeroByte(const TShortWords& words, std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kTops = 0x8080808080808080ull;
    const auto pastEnd = [](std::size_t used) {  // the bytes of a word past `used` bytes
        if (used >= 8)
            return std::uint64_t(0);
        if constexpr (std::endian::native == std::endian::little)
            return ~std::uint64_t(0) << (8 * used);
        else
            return used == 0 ? ~std::uint64_t(0) : ~std::uint64_t(0) >> (8 * used);
    };
    const std::uint64_t a = words.first | pastEnd(n);
    const std::uint64_t b = words.second | pastEnd(n > 8 ? n - 8 : 0);
    return (((a - kOnes) & ~a) | ((b - kOnes) & ~b)) & kTops;
}

}  // namespace norvale
