/*
 * Lists the configuration sets in the data folder's sets folder. Each regular file (or link to
 * one) whose name ends in the set file extension, and whose stem passes ValidateSetName, gives one
 * set name, and the names are sorted with SetNameLess. SetExists builds the path with SetFilePath,
 * so an invalid name throws instead of returning false.
 */
#include "sets/TSetFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstring>

#include "sets/TSetNames.h"
#include "util/ENorvaleError.h"
#include "util/TAscii.h"
#include "util/TFileIO.h"

namespace norvale {

namespace {
bool IsAcceptableName(const std::string& name) {
    try {
        ValidateSetName(name);
        return true;
    } catch (const ENorvaleError&) {
        return false;
    }
}
}  // namespace

bool SetNameLess(const std::string& a, const std::string& b) {
    // CompareFolded decides first. Only names it calls equal fall back to byte order, so two
    // distinct names never compare equal and the listing order stays fixed.
    const int order = CompareFolded(a, b);
    if (order != 0)
        return order < 0;
    return a < b;  // "A" and "a" are two sets; keep their order fixed
}

std::vector<std::string> ListSetNames(const TDataFolder& folder) {
    std::vector<std::string> names;
    const std::string dir = folder.SetsFolder();
    DIR* d = ::opendir(dir.c_str());
    // A missing or unreadable sets folder gives an empty list, not an error.
    if (!d)
        return names;
    const std::size_t extLength = std::strlen(kSetFileExtension);
    while (const dirent* entry = ::readdir(d)) {
        const std::string file = entry->d_name;
        // A file named only the extension has an empty stem and is skipped.
        if (file.size() <= extLength ||
            file.compare(file.size() - extLength, extLength, kSetFileExtension) != 0)
            continue;
        // Files only; a link to a file counts, as the file it names.
        struct stat st {};
        // stat follows links, so a broken link or a directory fails here and is skipped.
        if (::stat((dir + file).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        std::string name = file.substr(0, file.size() - extLength);
        // Stems that SetFilePath would refuse are left out.
        if (IsAcceptableName(name))
            names.push_back(std::move(name));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end(), SetNameLess);
    return names;
}

bool SetExists(const TDataFolder& folder, const std::string& name) {
    return FileExists(SetFilePath(folder, name));
}

}  // namespace norvale
