#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

// The user's changes to the built-in words: words added, and built-in words taken out.
struct TUserWords {
    std::vector<std::string> Added;    // lower case a-z
    std::vector<std::string> Removed;  // lower case a-z

    bool operator==(const TUserWords&) const = default;
};

// The words a name is split into: the built-in list compiled into the program, with
// the user's own words added and removed. Letters are compared without regard to case.
class TDictionary {
public:
    // The longest word, and the longest run of letters a look-up reads.
    static constexpr std::size_t kMaxWordLength = 64;

    // The built-in words alone.
    TDictionary();

    // The dictionary the program's columns use. Changed on the thread that reads the
    // lists, and never while a computation runs on other threads.
    static TDictionary& Program();

    // The lengths of the words that begin letters (ASCII letters only, either case):
    // bit L-1 is set when the first L letters are a word.
    std::uint64_t WordLengths(std::string_view letters) const;
    bool Contains(std::string_view word) const;

    // Replaces the user's changes. Words that are not all letters or are longer than
    // kMaxWordLength are ignored.
    void SetUserWords(const TUserWords& words);
    const TUserWords& UserWords() const { return user_; }
    // Changes whenever the words do, so that values computed from them can tell they
    // are stale. Unique across every dictionary of the process.
    std::uint64_t Version() const { return version_; }

    static std::size_t BuiltInWordCount();

private:
    // The user's words as a small trie: a node per letter, marked where a word is added
    // or removed.
    struct TUserNode {
        std::int32_t child[26];
        std::uint8_t mark;  // 0 none, kAdded or kRemoved
    };
    static constexpr std::uint8_t kAdded = 1;
    static constexpr std::uint8_t kRemoved = 2;
    void Mark(std::string_view word, std::uint8_t mark);

    TUserWords user_;
    std::vector<TUserNode> userTrie_;
    std::uint64_t version_;
};

}  // namespace norvale
