// The archive reader over a downloaded or chosen file: the bytes go to a file, which
// ReadListFile opens as the import does (a zip archive, or else the list text).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TFuzzSupport.h"
#include "update/TListArchive.h"
#include "util/ENorvaleError.h"

using namespace norvale;
using fuzz::Require;

namespace {
// Well above any input, far below what an archive may declare: a small member that
// inflates without end must still be stopped, and quickly.
constexpr std::uint64_t kCap = std::uint64_t(8) << 20;

class TCountingSink : public ITextSink {
public:
    bool Take(std::string_view piece) override {
        bytes += piece.size();
        Require(bytes <= kCap, "the reader handed on more than its cap");
        return true;
    }
    std::uint64_t bytes = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::TScratch::Write("list.zip", fuzz::Bytes(data, size));
    TCountingSink sink;
    try {
        Require(ReadListFile(path, sink, kCap), "the reader stopped though the sink did not");
    } catch (const ENorvaleError&) {
        // A refused archive: its message is the finding's absence.
    }
    return 0;
}
