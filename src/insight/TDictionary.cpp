/*
 * Answers which leading runs of letters are words, using a built-in trie compiled into the program
 * overlaid with a small trie of the user's additions and removals. WordLengths walks the built-in
 * trie first, setting one bit per prefix that ends a word, then walks the user trie to set or
 * clear those bits; Contains reads a single bit of that mask. SetUserWords rebuilds the user trie
 * and draws a fresh version from a process-wide counter, which construction also draws from.
 */
#include "insight/TDictionary.h"

#include <atomic>
#include <bit>

#include "insight/TDictionaryData.h"
#include "util/TAscii.h"

namespace norvale {

namespace {
std::uint64_t NextVersion() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// A built-in state keeps in its low 26 bits the letters that may follow, in bit 26 whether the
// letters so far end a word, and from bit 32 the kEntries index of its first child.
constexpr std::uint64_t kLetterMask = (1u << 26) - 1;
constexpr std::uint64_t kWordEnds = std::uint64_t(1) << 26;

bool IsLetterWord(std::string_view word) {
    if (word.empty() || word.size() > TDictionary::kMaxWordLength)
        return false;
    for (char c : word) {
        const char f = FoldAscii(c);
        if (f < 'a' || f > 'z')
            return false;
    }
    return true;
}
}  // namespace

TDictionary::TDictionary() : version_(NextVersion()) {}

TDictionary& TDictionary::Program() {
    static TDictionary dictionary;
    return dictionary;
}

std::size_t TDictionary::BuiltInWordCount() {
    return dictionary_data::kWordCount;
}

std::uint64_t TDictionary::WordLengths(std::string_view letters) const {
    const std::size_t n = letters.size() < kMaxWordLength ? letters.size() : kMaxWordLength;
    std::uint64_t lengths = 0;
    std::uint64_t state = dictionary_data::kRoot;
    for (std::size_t k = 0; k < n; ++k) {
        // OR-ing 0x20 folds upper case to lower; other bytes land outside 0-25 (wrapping as
        // unsigned) and end the walk.
        const unsigned letter = static_cast<unsigned char>(letters[k] | 0x20) - 'a';
        const auto follow = static_cast<std::uint32_t>(state & kLetterMask);
        if (letter >= 26 || !((follow >> letter) & 1))
            break;
        // Children exist only for letters that may follow, in letter order, so a child sits at the
        // first child's index plus the count of following letters below it.
        state = dictionary_data::kEntries[(state >> 32) +
                                          static_cast<unsigned>(std::popcount(
                                              follow & ((std::uint32_t(1) << letter) - 1)))];
        if (state & kWordEnds)
            lengths |= std::uint64_t(1) << k;
    }
    if (userTrie_.empty())
        return lengths;
    // Example: with "cat" and "cats" built in, "cats" gives 0b1100 above; a user removal of "cat"
    // clears bit 2 here, leaving 0b1000.
    std::int32_t node = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned letter = static_cast<unsigned char>(letters[k] | 0x20) - 'a';
        if (letter >= 26)
            break;
        node = userTrie_[static_cast<std::size_t>(node)].child[letter];
        if (node < 0)
            break;
        const std::uint8_t mark = userTrie_[static_cast<std::size_t>(node)].mark;
        if (mark == kAdded)
            lengths |= std::uint64_t(1) << k;
        else if (mark == kRemoved)
            lengths &= ~(std::uint64_t(1) << k);
    }
    return lengths;
}

bool TDictionary::Contains(std::string_view word) const {
    if (!IsLetterWord(word))
        return false;
    return (WordLengths(word) >> (word.size() - 1)) & 1;
}

void TDictionary::Mark(std::string_view word, std::uint8_t mark) {
    const auto addNode = [this] {
        TUserNode node{};
        for (std::int32_t& child : node.child) child = -1;
        userTrie_.push_back(node);
        return static_cast<std::int32_t>(userTrie_.size() - 1);
    };
    if (userTrie_.empty())
        addNode();
    std::size_t node = 0;
    for (char c : word) {
        const auto letter = static_cast<unsigned>(FoldAscii(c) - 'a');
        // The node is added before the parent is indexed again, as push_back may move every node.
        if (userTrie_[node].child[letter] < 0) {
            const std::int32_t added = addNode();
            userTrie_[node].child[letter] = added;
        }
        node = static_cast<std::size_t>(userTrie_[node].child[letter]);
    }
    userTrie_[node].mark = mark;
}

void TDictionary::SetUserWords(const TUserWords& words) {
    // Equal words keep the version, so values computed earlier stay valid.
    if (words == user_)
        return;
    user_ = words;
    userTrie_.clear();
    // Removals after additions: a word given both ways is out.
    for (const std::string& word : words.Added)
        if (IsLetterWord(word))
            Mark(word, kAdded);
    for (const std::string& word : words.Removed)
        if (IsLetterWord(word))
            Mark(word, kRemoved);
    version_ = NextVersion();
}

}  // namespace norvale
