/*
 * Builds paths inside one data folder and creates that folder and its sets subfolder. It also
 * takes group and other access from the program's files, and holds an exclusive flock so that one
 * process at a time uses the folder. The constructor makes folder_ end in "/", which FilePath,
 * SetsFolder and the mkdir loop rely on.
 */
#include "domains/TDataFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "util/ENorvaleError.h"
#include "util/TFileIO.h"

namespace norvale {

TDataFolder::TDataFolder(std::string folder) : folder_(std::move(folder)) {
    // An empty name means the current working directory.
    if (folder_.empty())
        folder_ = "./";
    if (folder_.back() != '/')
        folder_.push_back('/');
}

void TDataFolder::EnsureDataFolder() const {
    // Each prefix that ends before a "/" is created in turn, so "/a/b/" makes "/a" and then
    // "/a/b". Starting at 1 skips the root of an absolute path, and errors such as an existing
    // folder are ignored.
    for (std::size_t p = 1; p < folder_.size(); ++p) {
        if (folder_[p] == '/')
            ::mkdir(folder_.substr(0, p).c_str(), 0700);
    }
}

void TDataFolder::EnsureSetsFolder() const {
    const std::string sets = SetsFolder();
    // The trailing "/" is dropped for mkdir and the existence test.
    const std::string path = sets.substr(0, sets.size() - 1);
    if (DirectoryExists(path))
        return;
    // Rechecking after a failed mkdir accepts a folder that another process created in between.
    if (::mkdir(path.c_str(), 0700) != 0 && !DirectoryExists(path)) {
        throw EFileError("Unable to create directory \"" + path + "\". " + SystemErrorText(errno));
    }
}

namespace {
// Group and others lose every access; a link is never followed out of the folder.
void RestrictPath(const std::string& path, bool folder) {
    struct stat st {};
    // lstat does not follow a link, so a link, or an entry of the wrong type, is left untouched.
    if (::lstat(path.c_str(), &st) != 0 || (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)))
        return;
    if ((st.st_mode & 077) != 0)
        ::chmod(path.c_str(), st.st_mode & 0700);
}

template <typename TEach>
void ForEachName(const std::string& folder, TEach each) {
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    while (const dirent* entry = ::readdir(d)) each(std::string(entry->d_name));
    ::closedir(d);
}
}  // namespace

void TDataFolder::RestrictToOwner(const std::vector<std::string>& ownFiles) const {
    RestrictPath(folder_, true);
    ForEachName(folder_, [&](const std::string& name) {
        const std::string_view bare =
            std::string_view(name).substr(!name.empty() && name[0] == '.' ? 1 : 0);
        for (const std::string& own : ownFiles)
            if (bare.substr(0, own.size()) == own) {
                RestrictPath(folder_ + name, false);
                break;
            }
    });
    const std::string sets = SetsFolder();
    RestrictPath(sets, true);
    ForEachName(sets, [&](const std::string& name) { RestrictPath(sets + name, false); });
}

TDataFolderLock::TDataFolderLock(const TDataFolder& folder) {
    const std::string path = folder.FilePath(kLockFile);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw EFileError(CannotCreateFileMessage(path, errno));
    // LOCK_NB makes a second copy fail at once instead of waiting. errno is saved because close
    // may change it.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd_);
        fd_ = -1;
        if (e == EWOULDBLOCK)
            throw ENorvaleError(kAlreadyRunning);
        throw EFileError("Cannot lock file \"" + path + "\". " + SystemErrorText(e));
    }
}

TDataFolderLock::~TDataFolderLock() {
    // Closing the descriptor releases the lock.
    if (fd_ >= 0)
        ::close(fd_);
}

}  // namespace norvale
