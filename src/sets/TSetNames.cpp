/*
 * Checks set names and builds set file paths. ValidateSetName throws ENorvaleError with a message
 * for the user, and SetFilePath runs it before joining folder, name and extension.
 */
#include "sets/TSetNames.h"

#include <cstring>

#include "util/ENorvaleError.h"

namespace norvale {

bool IsForbiddenSetNameCharacter(char c) {
    // strchr also matches the set's terminating NUL, so '\0' is excluded here and tested in the
    // loop below.
    return c != '\0' && std::strchr(kForbiddenSetNameCharacters, c) != nullptr;
}

void ValidateSetName(const std::string& name) {
    // Empty names, and names of only spaces and tabs, count as missing.
    if (name.find_first_not_of(" \t") == std::string::npos)
        throw ENorvaleError("Enter name!");
    if (name == "." || name == "..")
        throw ENorvaleError("\"" + name + "\" cannot be the name of a configuration set.");
    for (char c : name) {
        if (IsForbiddenSetNameCharacter(c) || c == '\0')
            throw ENorvaleError(
                "The name of a configuration set cannot contain any of the characters \" * / : < > "
                "? \\ |");
    }
}

std::string SetFilePath(const TDataFolder& folder, const std::string& name) {
    ValidateSetName(name);
    return folder.SetsFolder() + name + kSetFileExtension;
}

}  // namespace norvale
