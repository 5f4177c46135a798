#pragma once

#include <cstddef>
#include <cstdint>

// The built-in words, generated at build time by norvale-make-dictionary (see there for
// the layout of an entry).
namespace norvale::dictionary_data {

extern const std::uint64_t kRoot;
extern const std::size_t kWordCount;
extern const std::size_t kEntryCount;
extern const std::uint64_t kEntries[];

}  // namespace norvale::dictionary_data
