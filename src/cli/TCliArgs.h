#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvale {

// An option a command takes: a flag ("--no-date") or one with a value ("--list match"
// or "--list=match").
struct TCliOption {
    std::string_view name;
    bool takesValue = false;
};

// A command's own arguments, read against the options it takes. Anything that starts
// with "--" must be one of them; other arguments are positional, where the command
// allows them. Errors are usage errors that name the command ("export: --list needs a
// value", "rules add: --no-digits takes no value", "report: unknown argument --x").
class TCliArgs {
public:
    TCliArgs(std::string command, const std::vector<std::string>& args,
             std::initializer_list<TCliOption> options, bool positional = false);

    bool Has(std::string_view name) const;
    // The value given last (an option given twice keeps its last value).
    std::optional<std::string> Value(std::string_view name) const;
    // Every option as given, in order, for commands where order or repetition matters.
    const std::vector<std::pair<std::string, std::string>>& Given() const { return given_; }
    const std::vector<std::string>& Positional() const { return positional_; }
    // A usage error of this command.
    [[noreturn]] void Fail(const std::string& message) const;

private:
    std::string command_;
    std::vector<std::pair<std::string, std::string>> given_;
    std::vector<std::string> positional_;
};

}  // namespace norvale
