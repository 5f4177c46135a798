#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace norvale {

// Every temporary file the program makes is named ".NAME.norvale-tmp-XXXXXXXX" (NAME
// the file it stands for, X a random letter or digit) and is locked (flock) by its
// writer for as long as the writer lives. The name tells our leftovers from the user's
// files; the lock tells a leftover of a killed run from a file still being written.
inline constexpr std::string_view kTempMark = ".norvale-tmp-";

// A fresh temporary name beside path (in the same folder), for the file path.
std::string TempPathBeside(const std::string& path);
// True for a name (no folder) that TempPathBeside can give.
bool IsTempFileName(std::string_view name);

// Creates a temporary file beside path (O_EXCL, mode) and locks it; returns the open
// descriptor and sets tempPath, or returns -1 with errno set.
int CreateTempFile(const std::string& path, unsigned mode, std::string& tempPath);

// Removes the temporary files of folder (not of its sub-folders) that no live writer
// holds. Only names IsTempFileName accepts are looked at, and only regular files go.
// Returns how many went.
std::size_t RemoveLeftoverTempFiles(const std::string& folder);

// A temporary file of our own for data that arrives piece by piece: created under a
// temporary name beside folder + name, written through without being gathered, and
// removed whenever the object goes. Errors name folder + name, the file the user would
// recognise.
class TTempFile {
public:
    TTempFile(const std::string& folder, const std::string& name, unsigned mode = 0600);
    ~TTempFile();
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    void Write(std::string_view bytes);
    // The data written so far, for readers that open the file by its name.
    const std::string& Path() const { return tempPath_; }
    // The name errors show.
    const std::string& ShownPath() const { return shownPath_; }
    std::uint64_t Size() const { return size_; }

private:
    [[noreturn]] void Fail(int errorNumber);

    std::string shownPath_;
    std::string tempPath_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace norvale
