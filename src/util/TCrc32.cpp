#include "util/TCrc32.h"

#include <isa-l/crc.h>

namespace norvale {

// ISA-L picks the carry-less multiply instructions of the CPU it runs on: several
// times faster than any table, on every file the program checks.
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size) {
    return crc32_gzip_refl(crc, static_cast<const unsigned char*>(data), size);
}

namespace {
// Polynomials over GF(2) modulo the zip polynomial, bit-reflected as the CRC keeps them:
// the highest bit stands for x^0.
constexpr std::uint32_t kPolynomial = 0xEDB88320u;
constexpr std::uint32_t kOne = 0x80000000u;

std::uint32_t MultiplyModP(std::uint32_t a, std::uint32_t b) {
    std::uint32_t product = 0;
    for (std::uint32_t bit = kOne; bit != 0; bit >>= 1) {
        if (a & bit)
            product ^= b;
        b = (b & 1) ? (b >> 1) ^ kPolynomial : b >> 1;  // b times x
    }
    return product;
}

// x^(8 n) modulo the polynomial: appending n zero bytes to a piece multiplies its CRC
// (the CRC's own pre- and post-conditioning aside) by this.
std::uint32_t ShiftForBytes(std::uint64_t n) {
    std::uint32_t result = kOne;
    std::uint32_t square = kOne >> 8;  // x^8: one byte
    for (; n != 0; n >>= 1) {
        if (n & 1)
            result = MultiplyModP(result, square);
        square = MultiplyModP(square, square);
    }
    return result;
}
}  // namespace

std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize) {
    // The conditioning of the CRC cancels out: the first piece's CRC, moved past the
    // second piece's bytes, adds to the second's.
    return MultiplyModP(ShiftForBytes(secondSize), first) ^ second;
}

}  // namespace norvale
