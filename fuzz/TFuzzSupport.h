#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace norvale::fuzz {

// A property every input must keep; a broken one is a finding, like a crash.
inline void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// A private folder for targets that read files. On a memory file system when there is
// one: the parsers under test sync what they save, and a disk would make every run
// wait for it. Removed when the program ends.
class TScratch {
public:
    static const std::string& Folder() {
        static const TScratch scratch;
        return scratch.folder_;
    }
    // Writes bytes to the file name in the folder and returns its path.
    static std::string Write(std::string_view name, std::string_view bytes) {
        const std::string path = Folder() + std::string(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        Require(file != nullptr, "the scratch file cannot be created");
        Require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(),
                "the scratch file cannot be written");
        std::fclose(file);
        return path;
    }

private:
    TScratch() {
        std::string base = "/dev/shm";
        if (::access(base.c_str(), W_OK) != 0) {
            const char* tmp = std::getenv("TMPDIR");
            base = tmp && *tmp ? tmp : "/tmp";
        }
        std::string pattern = base + "/norvale-fuzz-XXXXXX";
        Require(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
        folder_ = pattern + "/";
    }
    ~TScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string folder_;
};

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace norvale::fuzz
