/*
 * Wraps POSIX file calls for replacing a file atomically, reading all or part of a file, checking
 * whether a path exists, deleting a file and moving a damaged file aside. TAtomicFileWriter
 * creates a temporary file through CreateTempFile and collects small writes in a 64 KiB buffer. On
 * Commit it flushes the buffer, fsyncs, renames the temporary over the target and then fsyncs the
 * folder. Every failure goes through Fail, which closes and unlinks the temporary file and throws
 * EFileError. TFileReader holds one descriptor and the size fstat gave at opening, and retries
 * reads that a signal interrupted. Error texts carry the path and strerror's reason.
 */
#include "util/TFileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "util/ENorvaleError.h"
#include "util/TTempFiles.h"

namespace norvale {

namespace {
// Write flushes when the buffer would grow past this size, and a piece at least this long bypasses
// the buffer.
constexpr std::size_t kBufferSize = 1 << 16;

// Used to fsync the folder after the rename: "a/b" gives "a", "/b" gives "/", and a bare name
// gives ".".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}
}  // namespace

std::string SystemErrorText(int errorNumber) {
    return std::strerror(errorNumber);
}

std::string CannotCreateFileMessage(const std::string& path, int errorNumber) {
    return "Cannot create file \"" + path + "\". " + SystemErrorText(errorNumber);
}

std::string CannotOpenFileMessage(const std::string& path, int errorNumber) {
    return "Cannot open file \"" + path + "\". " + SystemErrorText(errorNumber);
}

TAtomicFileWriter::TAtomicFileWriter(std::string path, std::optional<unsigned> mode)
    : path_(std::move(path)) {
    // CreateTempFile fills in tempPath_; with no mode given, it creates the file with 0666 and the
    // umask applies.
    fd_ = CreateTempFile(path_, mode.value_or(0666), tempPath_);
    if (fd_ < 0) {
        // The name may belong to another writer's temporary file: never remove it.
        const int e = errno;
        tempPath_.clear();
        Fail(e);
    }
    if (mode)
        ::fchmod(fd_, *mode);  // the umask must not loosen or tighten what the caller asked for
    buffer_.reserve(kBufferSize);
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (fd_ >= 0)
        ::close(fd_);
    // Only an uncommitted writer removes its temporary file; after Commit, that file has become
    // the target.
    if (!committed_ && !tempPath_.empty())
        ::unlink(tempPath_.c_str());
}

// Leaves fd_ at -1 and no temporary path, so the destructor has nothing left to undo, and any
// later Write or Commit throws with EBADF.
void TAtomicFileWriter::Fail(int errorNumber) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
    throw EFileError(CannotCreateFileMessage(path_, errorNumber));
}

void TAtomicFileWriter::FlushBuffer() {
    WriteAll(buffer_.data(), buffer_.size());
    // The buffer is cleared only after a full write; a failed write throws from WriteAll before
    // this line.
    buffer_.clear();
}

// A short write advances p and retries with the rest, and EINTR retries the same piece. A size of
// 0 returns true without any call.
bool WriteFully(int fd, const char* p, std::size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void TAtomicFileWriter::WriteAll(const char* p, std::size_t size) {
    if (!WriteFully(fd_, p, size))
        Fail(errno);
}

void TAtomicFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0)
        throw EFileError(CannotCreateFileMessage(path_, EBADF));
    // With 60,000 bytes buffered, a 10,000-byte piece first flushes the buffer and is then
    // buffered. A 70,000-byte piece flushes the buffer and is written directly. A piece that fits
    // is simply appended.
    if (buffer_.size() + bytes.size() > kBufferSize) {
        FlushBuffer();
        if (bytes.size() >= kBufferSize) {
            WriteAll(bytes.data(), bytes.size());  // large pieces go straight out, uncopied
            return;
        }
    }
    buffer_.append(bytes);
}

void TAtomicFileWriter::Commit() {
    if (fd_ < 0)
        throw EFileError(CannotCreateFileMessage(path_, EBADF));
    FlushBuffer();
    // A failed fsync fails before the rename, so the target keeps its old content.
    if (::fsync(fd_) != 0)
        Fail(errno);
    // Renamed while still open and locked: a cleanup must not take the finished file for
    // the leftover of a dead writer. After a good fsync, closing cannot lose data.
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0)
        Fail(errno);
    // Set right after the rename: from then on the new content is in place, and the folder sync
    // below cannot change the outcome.
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
    // Make the rename itself durable.
    const int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::optional<unsigned> mode) {
    // A throw from Write or Commit leaves the target untouched, and the writer's destructor
    // removes the temporary file.
    TAtomicFileWriter writer(path, mode);
    writer.Write(bytes);
    writer.Commit();
}

TFileReader::TFileReader(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        Fail(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int e = errno;
        ::close(fd_);
        Fail(e);
    }
    // On Linux, open with O_RDONLY succeeds on a folder, so this check on fstat's result is what
    // refuses a folder, reporting EISDIR.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd_);
        Fail(EISDIR);
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

TFileReader::~TFileReader() {
    ::close(fd_);
}

void TFileReader::Fail(int errorNumber) const {
    throw EFileError(CannotOpenFileMessage(path_, errorNumber));
}

std::size_t TFileReader::Read(char* buffer, std::size_t capacity) {
    while (true) {
        const ssize_t n = ::read(fd_, buffer, capacity);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        // EINTR retries the read; any other error throws, so a return of 0 means only end of file.
        if (errno != EINTR)
            Fail(errno);
    }
}

std::size_t TFileReader::ReadAt(std::uint64_t offset, char* buffer, std::size_t capacity) {
    while (true) {
        // pread leaves the descriptor's position alone, so calls to ReadAt and Read can be mixed.
        const ssize_t n = ::pread(fd_, buffer, capacity, static_cast<off_t>(offset));
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            Fail(errno);
    }
}

std::string TFileReader::TooLargeMessage(std::uint64_t size) const {
    return "The file \"" + path_ + "\" is too large to read (" + std::to_string(size) + " bytes).";
}

std::string ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    TFileReader file(path);
    if (file.Size() > maxBytes)
        throw EFileError(file.TooLargeMessage(file.Size()));
    std::string data;
    data.resize(static_cast<std::size_t>(file.Size()));
    std::size_t got = 0;
    // The size fstat gave first, into the string; anything the file grew by since
    // comes through a small buffer, so that the common case never reallocates.
    char extra[4096];
    while (true) {
        const bool inPlace = got < data.size();
        const std::size_t room =
            inPlace ? data.size() - got : std::min(sizeof extra, maxBytes - got);
        if (room == 0)
            break;
        const std::size_t n = file.Read(inPlace ? data.data() + got : extra, room);
        if (n == 0)
            break;
        if (!inPlace)
            data.append(extra, n);
        got += n;
    }
    // Trims the string to what was actually read, in case the file shrank after fstat.
    data.resize(got);
    return data;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void DeleteFileOrThrow(const std::string& path) {
    // A missing file (ENOENT) counts as already deleted.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        throw EFileError("Cannot delete file \"" + path + "\". " + SystemErrorText(errno));
    }
}

std::string KeepAside(const std::string& path) {
    // Builds a name from the local time, such as "name.damaged-YYYYMMDD-HHMMSS". While a regular
    // file with that name exists, it adds "-1", "-2" and so on.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target = path + ".damaged-" + stamp;
    for (int i = 1; FileExists(target); ++i)
        target = path + ".damaged-" + stamp + "-" + std::to_string(i);
    // On failure, the file stays where it was and the caller gets an empty name.
    if (::rename(path.c_str(), target.c_str()) != 0)
        return {};
    return target;
}

}  // namespace norvale
