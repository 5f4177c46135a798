#include "util/TShortBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace norvale {
namespace {

// The word test must see a zero at every place of texts of every length up to 16, and
// nothing of the bytes around a text (cut here from a longer string of zeros).
TEST(TShortBytesTest, HasZeroByteSeesEveryPlaceAndNothingPastTheText) {
    for (std::size_t n = 0; n <= 16; ++n) {
        std::string padded(n + 16, '\0');
        for (std::size_t i = 0; i < n; ++i) padded[8 + i] = static_cast<char>(0x80 + i);
        const std::string_view text(padded.data() + 8, n);
        EXPECT_FALSE(HasZeroByte(WordsOf(text), n)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::string withZero = padded;
            withZero[8 + at] = '\0';
            const std::string_view bad(withZero.data() + 8, n);
            EXPECT_TRUE(HasZeroByte(WordsOf(bad), n)) << n << " " << at;
        }
    }
    // Bytes of 0x01 and 0x80 side by side must not pass for a zero.
    const std::string_view mixed = "\x01\x80\x01\x80\x01\x80\x01\x80\x01";
    EXPECT_FALSE(HasZeroByte(WordsOf(mixed), mixed.size()));
}

}  // namespace
}  // namespace norvale
