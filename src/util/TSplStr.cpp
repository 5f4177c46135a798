/*
 * Splits a text at a delimiter and replaces every occurrence of a pattern, both by moving a
 * string_view forward through the input.
 */
#include "util/TSplStr.h"

namespace norvale {

void TSplStr::Split(char delimiter, std::string_view text, std::vector<std::string>& target) {
    std::string_view rest = text;
    while (true) {
        const auto p = rest.find(delimiter);
        if (p == std::string_view::npos)
            break;
        target.emplace_back(rest.substr(0, p));
        rest.remove_prefix(p + 1);
    }
    // Each delimiter ends one piece, and the rest is always added last, so "a,,b" gives "a", "",
    // "b" and an empty text gives one empty piece.
    target.emplace_back(rest);
}

std::string TSplStr::ReplaceAll(std::string_view text, std::string_view pattern,
                                std::string_view replacement) {
    // An empty pattern would match at every place without moving forward, so the text comes back
    // unchanged.
    if (pattern.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    while (true) {
        const auto p = text.find(pattern);
        if (p == std::string_view::npos) {
            result.append(text);
            return result;
        }
        result.append(text.substr(0, p));
        result.append(replacement);
        // The search goes on past the match, so replacement text is never searched again.
        text.remove_prefix(p + pattern.size());
    }
}

}  // namespace norvale
