#include "util/TCrc32.h"

#include <isa-l/crc.h>

namespace norvale {

// ISA-L picks the carry-less multiply instructions of the CPU it runs on: several
// times faster than any table, on every file the program checks.
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size) {
    return crc32_gzip_refl(crc, static_cast<const unsigned char*>(data), size);
}

}  // namespace norvale
