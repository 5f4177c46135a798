/*
 * Reads and writes the editor's per-extension check marks as integer values under one registry
 * key. Loading matches each value to an extension by its place in the key's value listing, while
 * saving names each value by its index.
 */
#include "rules/TExtensionChecks.h"

#include <string>

#include "util/TAscii.h"

namespace norvale {

namespace {
constexpr const char* kKey = "Software\\Norvale";

bool IsFormName(const std::string& name) {
    return EqualFolded(name, "tfrmmain");
}
}  // namespace

TExtensionCheckLoad LoadExtensionChecks(TRegistry& registry) {
    TExtensionCheckLoad load;
    std::vector<std::string> names;
    try {
        if (registry.OpenKey(kKey, true))
            names = registry.GetValueNames();
    } catch (const std::exception&) {
        // An unreadable key counts as a first run.
        names.clear();
    }
    if (names.empty())
        return load;
    load.noValues = false;
    for (std::size_t position = 0; position < names.size(); ++position) {
        if (IsFormName(names[position]))
            continue;
        if (position >= load.marks.size())
            continue;
        try {
            // Only the integer 1 checks an extension, and any other number clears it; for example,
            // 0 and 2 both give false.
            load.marks[position] = registry.ReadInteger(names[position]) == 1;
        } catch (const std::exception&) {
            // A value of another type leaves its extension as it was.
        }
    }
    registry.CloseKey();
    return load;
}

void SaveExtensionChecks(TRegistry& registry, const TExtensionMarks& checks) {
    registry.OpenKey(kKey, true);
    for (std::size_t i = 0; i < checks.size(); ++i)
        registry.WriteInteger(std::to_string(i), checks[i] ? 1 : 0);
    registry.CloseKey();
}

}  // namespace norvale
