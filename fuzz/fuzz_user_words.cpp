// The user's word file, words.txt, as the name insight reads it. Whatever it holds,
// the words given are lower-case letters within the longest word, each named once, and
// writing them back as a word file reads to the same words; the dictionary then knows
// every added word and none of the removed ones.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "TFuzzSupport.h"
#include "insight/TDictionary.h"
#include "insight/TUserWordsFile.h"

using namespace norvale;
using fuzz::Require;

namespace {
bool IsWord(const std::string& word) {
    if (word.empty() || word.size() > TDictionary::kMaxWordLength)
        return false;
    for (char c : word)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TUserWords words = ParseUserWords(fuzz::Bytes(data, size));
    std::set<std::string> seen;
    std::string written;
    for (const std::string& word : words.Added) {
        Require(IsWord(word), "an added word is not a word of letters");
        Require(seen.insert(word).second, "a word is given twice");
        written += word + "\n";
    }
    for (const std::string& word : words.Removed) {
        Require(IsWord(word), "a removed word is not a word of letters");
        Require(seen.insert(word).second, "a word is given twice");
        written += "-" + word + "\n";
    }
    Require(ParseUserWords(written) == words, "the words written back read differently");

    TDictionary dictionary;
    dictionary.SetUserWords(words);
    for (const std::string& word : words.Added)
        Require(dictionary.Contains(word), "an added word is not in the dictionary");
    for (const std::string& word : words.Removed)
        Require(!dictionary.Contains(word), "a removed word is still in the dictionary");
    return 0;
}
