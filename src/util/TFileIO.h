#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

// "Cannot create file "%s". %s" / "Cannot open file "%s". %s", with the system's
// reason for errno.
std::string CannotCreateFileMessage(const std::string& path, int errorNumber);
std::string CannotOpenFileMessage(const std::string& path, int errorNumber);
std::string SystemErrorText(int errorNumber);

// The mode of every file the program keeps for the user (the lists, the rules, the
// sets, the settings, the downloaded archive): which names the user is after is no
// business of the machine's other users.
constexpr unsigned kPrivateFileMode = 0600;
// For a file the user exports or prints to: the modes the user's umask gives, as with
// any program's output.
constexpr std::optional<unsigned> kModeFromUmask = std::nullopt;

// Writes a file so that readers see either the old or the new content, never a mix:
// the data goes to a temporary file in the same folder (named and locked as
// TTempFiles.h says), is flushed and synced, then renamed over the target. Until
// Commit() nothing visible changes; a writer that is destroyed without Commit() removes
// its temporary file. A mode given is the file's, whatever the umask.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(std::string path, std::optional<unsigned> mode = kPrivateFileMode);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    void Commit();
    const std::string& Path() const { return path_; }

private:
    void FlushBuffer();
    void WriteAll(const char* data, std::size_t size);
    [[noreturn]] void Fail(int errorNumber);

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    std::string buffer_;
    bool committed_ = false;
};

// Writes all of size bytes to fd, retrying short and interrupted writes; false with
// errno set when the system refuses.
bool WriteFully(int fd, const char* data, std::size_t size);

// One-shot form of TAtomicFileWriter.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::optional<unsigned> mode = kPrivateFileMode);

// A file open for reading, closed when the object goes. Opening a folder, or a file
// that cannot be opened, raises "Cannot open file "%s". %s"; so does a failed read.
class TFileReader {
public:
    explicit TFileReader(std::string path);
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    // The size when the file was opened; it may change while it is read.
    std::uint64_t Size() const { return size_; }
    const std::string& Path() const { return path_; }
    // Up to capacity bytes from where the last read ended; 0 at the end of the file.
    std::size_t Read(char* buffer, std::size_t capacity);
    // Up to capacity bytes from offset, leaving the reading position where it is.
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t capacity);
    // "The file "%s" is too large to read (%d bytes).", the refusal of every reader
    // whose cap the file passes.
    std::string TooLargeMessage(std::uint64_t size) const;

private:
    [[noreturn]] void Fail(int errorNumber) const;

    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Reads a whole file; refuses files larger than maxBytes with an error naming the file.
std::string ReadWholeFile(const std::string& path, std::size_t maxBytes = std::size_t(1) << 31);

bool FileExists(const std::string& path);  // a regular file (a folder does not count)
bool DirectoryExists(const std::string& path);
// Removes a file; a missing file is not an error. Raises EFileError with the reason.
void DeleteFileOrThrow(const std::string& path);

// Moves a damaged file out of the way so that the next save cannot destroy what it
// still holds. Returns the new name, or an empty text when the rename failed.
std::string KeepAside(const std::string& path);

}  // namespace norvale
