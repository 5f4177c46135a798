/*
 * Makes, recognises and cleans up temporary files named ".NAME" plus kTempMark plus eight random
 * letters or digits, each kept beside the file it stands for. CreateTempFile opens a fresh name
 * exclusively and holds an flock on it for as long as the descriptor stays open.
 * RemoveLeftoverTempFiles takes only files whose lock it can get, which are those whose writer has
 * closed them or died. Both sides check after locking that the name still points at the locked
 * file, because the other side may unlink it in between. TTempFile wraps one such file and unlinks
 * it in its destructor, before the lock is released.
 */
#include "util/TTempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <random>

#include "util/ENorvaleError.h"
#include "util/TFileIO.h"

namespace norvale {

namespace {
constexpr std::size_t kRandomLength = 8;
constexpr char kRandomDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string RandomSuffix() {
    // Seeded once per process and shared by every call.
    static std::mt19937_64 generator{std::random_device{}()};
    std::string s(kRandomLength, 'x');
    for (char& c : s) c = kRandomDigits[generator() % 36];
    return s;
}

bool IsRandomDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Still the file at path: a cleanup may have removed it between open and lock.
bool StillNamed(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(open, named);
}
}  // namespace

std::string TempPathBeside(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "/a/b.ini" this gives "/a/.b.ini" followed by kTempMark and eight random characters; a
    // path without a slash gives a name in the current folder.
    return folder + "." + name + std::string(kTempMark) + RandomSuffix();
}

bool IsTempFileName(std::string_view name) {
    const std::size_t tail = kTempMark.size() + kRandomLength;
    // At least the leading dot and one name character must come before the mark and the random
    // tail.
    if (name.size() < 2 + tail || name.front() != '.')
        return false;
    const std::string_view random = name.substr(name.size() - kRandomLength);
    for (char c : random)
        if (!IsRandomDigit(c))
            return false;
    return name.substr(name.size() - tail, kTempMark.size()) == kTempMark;
}

int CreateTempFile(const std::string& path, unsigned mode, std::string& tempPath) {
    // Up to 16 fresh names are tried; an existing name or a lock held by someone else moves on to
    // the next name.
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = TempPathBeside(path);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;  // another writer's name: never touch it
            return -1;
        }
        // A file system without locks still gets its file; only the cleanup's guard is lost.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (locked && StillNamed(fd, tempPath))
            return fd;
        ::close(fd);
    }
    // Every attempt failed, so EEXIST is reported whatever the last failure was.
    errno = EEXIST;
    return -1;
}

std::size_t RemoveLeftoverTempFiles(const std::string& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return 0;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!IsTempFileName(entry->d_name))
            continue;
        const std::string path = prefix + entry->d_name;
        // O_NOFOLLOW skips symbolic links, and O_NONBLOCK keeps a FIFO under a matching name from
        // blocking the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // A writer that still lives holds its lock; only the files of dead ones go.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            StillNamed(fd, path) && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

// When creation fails, tempPath_ is cleared before Fail throws, and fd_ stays -1, so nothing is
// unlinked for a file that was never made.
TTempFile::TTempFile(const std::string& folder, const std::string& name, unsigned mode)
    : shownPath_(folder + name) {
    fd_ = CreateTempFile(shownPath_, mode, tempPath_);
    if (fd_ < 0) {
        const int e = errno;
        tempPath_.clear();
        Fail(e);
    }
}

TTempFile::~TTempFile() {
    if (fd_ >= 0) {
        // Removed while still locked, so no cleanup can take it for a leftover meanwhile.
        ::unlink(tempPath_.c_str());
        ::close(fd_);
    }
}

void TTempFile::Fail(int errorNumber) {
    throw EFileError(CannotCreateFileMessage(shownPath_, errorNumber));
}

void TTempFile::Write(std::string_view bytes) {
    if (!WriteFully(fd_, bytes.data(), bytes.size()))
        Fail(errno);
    // The size counts only writes that completed in full, because Fail throws before this line.
    size_ += bytes.size();
}

}  // namespace norvale
