/*
 * Implements the test helpers for temporary files and an isolated home. TTempDir makes a unique
 * folder with mkdtemp and removes it with everything in it on destruction, first adding owner
 * permissions everywhere so read-only subfolders do not block removal. Write, Read and Exists take
 * names relative to that folder. TIsolatedHome saves HOME, XDG_DATA_HOME and XDG_CONFIG_HOME,
 * points them into subfolders of its own TTempDir, and restores or unsets them when it goes.
 * FilesIn lists the entry names of a folder, sorted.
 */
#include "support/TTempDir.h"

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace norvale::test {

TTempDir::TTempDir() {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, which data() gives on a
    // std::string.
    std::string templ = (std::filesystem::temp_directory_path() / "norvale-test-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    // The trailing slash lets File and callers append names directly.
    path_ = templ + "/";
}

TTempDir::~TTempDir() {
    // Only error_code overloads are used, so the destructor does not throw; a failure just leaves
    // files behind.
    std::error_code ec;
    // Tests may leave read-only folders behind; open them up so that removal works.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Adding owner read, write and execute lets the iterator enter read-only subfolders and
        // lets their contents be removed.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    // The iterator never visits the root itself, so its permissions are added separately.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void TTempDir::Write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path p = File(name);
    // Missing parent folders are made, so a name such as "a/b.txt" works.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state after the write catches both a failed open and a failed write.
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
}

std::string TTempDir::Read(std::string_view name) const {
    std::ifstream in(File(name), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + File(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TTempDir::Exists(std::string_view name) const {
    return std::filesystem::exists(File(name));
}

namespace {
// The order here matches the indices of had_ and saved_.
const char* const kVariables[3] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
}

TIsolatedHome::TIsolatedHome() {
    for (int i = 0; i < 3; ++i) {
        // had_ records whether each variable was set at all, so the destructor can unset a
        // variable that did not exist before.
        if (const char* v = std::getenv(kVariables[i])) {
            had_[i] = true;
            saved_[i] = v;
        }
    }
    ::setenv("HOME", (dir_.Path() + "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir_.Path() + "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir_.Path() + "config").c_str(), 1);
}

TIsolatedHome::~TIsolatedHome() {
    for (int i = 0; i < 3; ++i) {
        if (had_[i]) {
            ::setenv(kVariables[i], saved_[i].c_str(), 1);
        } else {
            ::unsetenv(kVariables[i]);
        }
    }
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    // This overload throws if the folder is missing or cannot be read.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // The order of directory entries is unspecified, hence the sort.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace norvale::test
