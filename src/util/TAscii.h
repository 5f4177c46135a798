#pragma once

#include <string>
#include <string_view>

namespace norvale {

// Case is ignored for the 26 ASCII letters only: every other byte, those above 0x7f
// included, compares as it is, so that texts of any single-byte encoding sort and
// filter alike wherever the program compares them.
constexpr unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}
constexpr char FoldAscii(char c) {
    return static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
}

inline std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = FoldAscii(c);
    return out;
}

inline bool EqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// Folded bytes in order, unsigned; on a common prefix the shorter text comes first.
// The grids' sort and their filter conditions both order by this, so "between" and a
// sorted column always agree.
inline int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Blanks and control characters (every byte up to 0x20) off both ends.
inline std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

// A text that came from outside (a server's reason phrase, an address it gave) made
// safe to show: every control byte (below 0x20, and 0x7f) becomes '?', so the text
// cannot move a terminal's cursor, change its colours or hide what follows it.
inline std::string PrintableText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return out;
}

}  // namespace norvale
