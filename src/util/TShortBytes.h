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

}  // namespace norvale
