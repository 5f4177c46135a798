#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "util/TShortBytes.h"

namespace norvale {

// Up to 255 distinct short texts, each named by a one-byte code. The extensions and the
// dates of a list repeat a lot (a few dozen extensions, a few days), so the domain table
// and its files keep a record's code in place of the text. A text keeps its place for
// the dictionary's life, so views of it stay valid.
class TTextDictionary {
public:
    static constexpr std::uint8_t kNoCode = 0xFF;  // the text is kept beside its record
    static constexpr std::size_t kMaxTexts = 255;
    static constexpr std::size_t kMaxLength = 16;

    // The code of text, adding it while there is room; kNoCode when it is full or the
    // text too long.
    std::uint8_t CodeOf(std::string_view text) {
        if (text.size() > kMaxLength)
            return kNoCode;
        return CodeOf(WordsOf(text), text.size());
    }
    // The same, for a text of at most kMaxLength bytes given as its words.
    std::uint8_t CodeOf(const TShortWords& words, std::size_t size) {
        const std::uint64_t a = words.first;
        const std::uint64_t b = words.second;
        const auto length = static_cast<std::uint8_t>(size);
        std::size_t slot = Hash(a, b, length);
        while (slots_[slot] != 0) {
            const auto code = static_cast<std::uint8_t>(slots_[slot] - 1);
            if (entries_[code].Is(a, b, length))
                return code;
            slot = (slot + 1) & (kSlots - 1);
        }
        if (count_ >= kMaxTexts)
            return kNoCode;
        const auto code = static_cast<std::uint8_t>(count_++);
        entries_[code] = {{a, b}, length};
        slots_[slot] = static_cast<std::uint8_t>(code + 1);
        return code;
    }
    // The text of a code below Count().
    std::string_view Text(std::uint8_t code) const {
        const TEntry& e = entries_[code];
        return {reinterpret_cast<const char*>(e.words), e.length};
    }
    std::size_t Count() const { return count_; }

private:
    // The text's bytes in place, zeros past its end, and its length: one entry names
    // exactly one text, and compares as three numbers.
    struct TEntry {
        std::uint64_t words[2] = {0, 0};
        std::uint8_t length = 0;
        bool Is(std::uint64_t a, std::uint64_t b, std::uint8_t n) const {
            return words[0] == a && words[1] == b && length == n;
        }
    };
    static constexpr std::size_t kSlots = 1024;  // load under 25%: short probes
    static std::size_t Hash(std::uint64_t a, std::uint64_t b, std::uint8_t n) {
        return static_cast<std::size_t>(
            ((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ n) >> 54);
    }

    std::array<TEntry, kMaxTexts> entries_{};
    std::array<std::uint8_t, kSlots> slots_{};  // 1 + a code, 0 for a free slot
    std::size_t count_ = 0;
};

}  // namespace norvale
