// The settings file (registry export syntax), which the user may edit by hand. Whatever
// parses must be written and parsed back to the same tree, since every change of a
// value writes the whole file again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TFuzzSupport.h"
#include "util/ENorvaleError.h"
#include "util/TSettingsStore.h"

using namespace norvale;
using fuzz::Require;

namespace {
bool SameTree(const TSettingsStore::TTree& a, const TSettingsStore::TTree& b) {
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.path != j->second.path ||
            i->second.values.size() != j->second.values.size())
            return false;
        for (std::size_t k = 0; k < i->second.values.size(); ++k) {
            const TRegValue& x = i->second.values[k];
            const TRegValue& y = j->second.values[k];
            if (x.name != y.name || x.type != y.type || x.data != y.data)
                return false;
        }
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxSettingsFileBytes)
        return 0;
    TSettingsStore::TTree tree;
    try {
        tree = TSettingsStore::Parse(std::string(fuzz::Bytes(data, size)));
    } catch (const ENorvaleError&) {
        return 0;
    }
    const std::string written = TSettingsStore::Serialize(tree);
    TSettingsStore::TTree back;
    try {
        back = TSettingsStore::Parse(written);
    } catch (const ENorvaleError&) {
        Require(false, "a written settings file does not parse");
    }
    Require(SameTree(tree, back), "a written settings file parses as other settings");
    return 0;
}
