#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "util/TCrc32.h"

namespace norvale {
namespace {

// The check value of the zip polynomial, and the same sum whatever the cut of the
// pieces: list files are checked in pieces of any size.
TEST(Crc32, MatchesTheZipCheckValueInPiecesOfEverySize) {
    const std::string text = "123456789";
    EXPECT_EQ(Crc32Update(0, text.data(), text.size()), 0xCBF43926u);
    EXPECT_EQ(Crc32Update(0, "", 0), 0u);

    std::string longText;
    for (int i = 0; i < 5000; ++i) longText += static_cast<char>(i * 131 % 251);
    const std::uint32_t whole = Crc32Update(0, longText.data(), longText.size());
    for (std::size_t cut : {1u, 7u, 64u, 1000u, 4999u}) {
        std::uint32_t crc = 0;
        for (std::size_t at = 0; at < longText.size(); at += cut)
            crc = Crc32Update(crc, longText.data() + at, std::min(cut, longText.size() - at));
        EXPECT_EQ(crc, whole) << "pieces of " << cut;
    }
}

// Two pieces' CRCs combine into the whole's, at every cut, empty pieces included.
TEST(Crc32, CombinesThePiecesOfAText) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += static_cast<char>(i * 37 % 256);
    const std::uint32_t whole = Crc32Update(0, text.data(), text.size());
    for (std::size_t cut : {0u, 1u, 2u, 9u, 255u, 256u, 1500u, 2999u, 3000u}) {
        const std::uint32_t first = Crc32Update(0, text.data(), cut);
        const std::uint32_t second = Crc32Update(0, text.data() + cut, text.size() - cut);
        EXPECT_EQ(Crc32Combine(first, second, text.size() - cut), whole) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace norvale
