/*
 * Turns the text of the user's word file into sorted lists of added and removed words. It gives
 * them to the dictionary only when the file's stamp (existence, modification time in nanoseconds,
 * size) differs from the last stamp applied.
 */
#include "insight/TUserWordsFile.h"

#include <sys/stat.h>

#include <map>

#include "util/TAscii.h"
#include "util/TFileIO.h"

namespace norvale {

TUserWords ParseUserWords(std::string_view text) {
    // Keyed by word, so a later line overwrites an earlier one: "Shop" then "-shop" leaves shop
    // removed, and each word appears once.
    std::map<std::string, bool> added;  // word -> added (false: removed)
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = TrimBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        bool remove = false;
        if (!line.empty() && line.front() == '-') {
            remove = true;
            line = TrimBlanks(line.substr(1));
        }
        if (line.empty() || line.size() > TDictionary::kMaxWordLength)
            continue;
        std::string word = LowerAscii(line);
        bool letters = true;
        for (char c : word) letters = letters && c >= 'a' && c <= 'z';
        if (letters)
            added[std::move(word)] = !remove;
    }
    TUserWords words;
    for (auto& [word, isAdded] : added) (isAdded ? words.Added : words.Removed).push_back(word);
    return words;
}

bool TUserWordsFile::Refresh(TDictionary& dictionary) {
    struct stat info {};
    const bool exists = ::stat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    const std::int64_t modified =
        exists ? std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec : 0;
    const std::uint64_t size = exists ? static_cast<std::uint64_t>(info.st_size) : 0;
    // A missing file stamps as (false, 0, 0), so a file that stays missing is not applied again.
    if (known_ && exists == existed_ && modified == modified_ && size == size_)
        return false;
    const TUserWords words =
        exists ? ParseUserWords(ReadWholeFile(path_, kMaxBytes)) : TUserWords{};
    // The stamp is stored only after reading and parsing have returned. A read that throws leaves
    // the old stamp, and the next call reads again.
    known_ = true;
    existed_ = exists;
    modified_ = modified;
    size_ = size;
    // Whether anything changed is judged by the dictionary's version, not by the file's stamp.
    const std::uint64_t before = dictionary.Version();
    dictionary.SetUserWords(words);
    return dictionary.Version() != before;
}

}  // namespace norvale
