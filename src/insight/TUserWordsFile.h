#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "insight/TDictionary.h"

namespace norvale {

// The text of words.txt: one word a line, added to the dictionary; a word after a "-"
// is taken out of it. Letter case does not matter, blanks around a word are ignored,
// and a line that is not one word of letters a-z (a comment, a blank line) is skipped.
// When a word is given both ways, the later line wins.
TUserWords ParseUserWords(std::string_view text);

// The user's word file in the data folder, read again whenever its modification time
// or size changes.
class TUserWordsFile {
public:
    static constexpr const char* kFileName = "words.txt";
    static constexpr std::size_t kMaxBytes = std::size_t(16) << 20;

    explicit TUserWordsFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    // Gives the dictionary the file's words when the file changed since the last call
    // (a missing file holds none); true when the dictionary's words changed. A file that
    // cannot be read raises the reader's error and is tried again at the next call.
    bool Refresh(TDictionary& dictionary);

private:
    std::string path_;
    bool known_ = false;  // the stamp below is that of the words the dictionary has
    bool existed_ = false;
    std::int64_t modified_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace norvale
