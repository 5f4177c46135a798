#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace norvale {

// The ten extensions the program knows, written once. Their order is stored: it is the
// order of the rule columns (and so of a rule's cells in every rule-list file), of the
// editor's check list and of the check marks "0" to "9" in the settings.
inline constexpr auto kExtensions = std::to_array<std::string_view>(
    {"com", "net", "org", "info", "biz", "ca", "us", "co.uk", "org.uk", "me.uk"});
inline constexpr std::size_t kExtensionCount = kExtensions.size();

// A set of the ten, bit i standing for kExtensions[i].
using TExtensionMask = std::uint16_t;
inline constexpr TExtensionMask kAllExtensions = (TExtensionMask(1) << kExtensionCount) - 1;

// The longest of the ten, for readers that compare tails in a fixed-size word.
inline constexpr std::size_t kLongestExtension = [] {
    std::size_t longest = 0;
    for (const std::string_view e : kExtensions) longest = e.size() > longest ? e.size() : longest;
    return longest;
}();

}  // namespace norvale
