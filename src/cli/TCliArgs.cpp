/*
 * Reads a command's own arguments in one pass. A word without a leading "--" is positional, or an
 * error when the command takes none; each "--name" or "--name=value" must match one of the
 * declared options. Options are kept in the order given as name and value pairs, flags with an
 * empty value, and Has and Value scan that list. Every error goes through Fail, which throws an
 * EUsageError prefixed with the command name.
 */
#include "cli/TCliArgs.h"

#include "cli/TCli.h"

namespace norvale {

TCliArgs::TCliArgs(std::string command, const std::vector<std::string>& args,
                   std::initializer_list<TCliOption> options, bool positional)
    : command_(std::move(command)) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A single-dash word such as "-x" is not an option here and counts as positional.
        if (arg.rfind("--", 0) != 0) {
            if (!positional)
                Fail("unknown argument " + arg);
            positional_.push_back(arg);
            continue;
        }
        const std::size_t eq = arg.find('=');
        // With no "=", eq is npos and the name is the whole word.
        const std::string name = arg.substr(0, eq);
        const TCliOption* option = nullptr;
        for (const TCliOption& o : options)
            if (o.name == name)
                option = &o;
        if (!option)
            Fail("unknown argument " + arg);
        std::string value;
        if (eq != std::string::npos) {
            if (!option->takesValue)
                Fail(name + " takes no value");
            value = arg.substr(eq + 1);
        } else if (option->takesValue) {
            if (i + 1 >= args.size())
                Fail(name + " needs a value");
            value = args[++i];
        }
        // A flag is stored with an empty value, so Value of a flag gives an engaged empty string.
        given_.emplace_back(name, std::move(value));
    }
}

bool TCliArgs::Has(std::string_view name) const {
    for (const auto& [n, v] : given_)
        if (n == name)
            return true;
    return false;
}

std::optional<std::string> TCliArgs::Value(std::string_view name) const {
    std::optional<std::string> value;
    for (const auto& [n, v] : given_)
        if (n == name)
            value = v;
    return value;
}

void TCliArgs::Fail(const std::string& message) const {
    throw EUsageError(command_ + ": " + message);
}

}  // namespace norvale
