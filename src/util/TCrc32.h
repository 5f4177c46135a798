#pragma once

#include <cstddef>
#include <cstdint>

namespace norvale {

// CRC-32 (the zip/PNG polynomial), to be fed in pieces: crc = Crc32Update(crc, ...),
// starting from 0.
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size);

// The CRC-32 of two pieces one after the other, from the CRC of each and the second's
// length: pieces read on two threads are checked as one.
std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize);

}  // namespace norvale
