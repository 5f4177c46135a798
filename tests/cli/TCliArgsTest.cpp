// The one parser of every command's own options.
#include <gtest/gtest.h>

#include "cli/TCli.h"
#include "cli/TCliArgs.h"

namespace norvale {
namespace {

// --list takes a value and --no-date is a plain flag.
const std::initializer_list<TCliOption> kOptions = {{"--list", true}, {"--no-date", false}};

TEST(CliArgs, ReadsFlagsAndBothFormsOfValuesInOrder) {
    // Values come in three forms here, "--list full", "--list=drafts" and "--list=", read left to
    // right.
    const TCliArgs args("export", {"--list", "full", "--no-date", "--list=drafts", "--list="},
                        kOptions);
    EXPECT_TRUE(args.Has("--no-date"));
    EXPECT_FALSE(args.Has("--output"));
    EXPECT_EQ(args.Value("--list"), "") << "the last value wins, an empty one too";
    // Given keeps every option in order, repeats included: four entries, and index 2 is the
    // "=drafts" one.
    EXPECT_EQ(args.Given().size(), 4u);
    EXPECT_EQ(args.Given()[2], (std::pair<std::string, std::string>{"--list", "drafts"}));
    // A flag that was given has an empty value, while an option never given has none at all.
    EXPECT_EQ(args.Value("--no-date"), "");
    EXPECT_FALSE(TCliArgs("export", {}, kOptions).Value("--list").has_value());
}

TEST(CliArgs, AValueMayLookLikeAnOption) {
    // The word after an option that takes a value is always that value, even when it spells a
    // known flag.
    const TCliArgs args("rules add", {"--list", "--no-date"}, kOptions);
    EXPECT_EQ(args.Value("--list"), "--no-date");
    EXPECT_FALSE(args.Has("--no-date"));
}

TEST(CliArgs, PositionalArgumentsOnlyWhereAllowed) {
    // The final true allows positional arguments, and flags between them are still read as flags.
    const TCliArgs args("sets save", {"Mine", "--no-date", "Other"}, kOptions, true);
    EXPECT_EQ(args.Positional(), (std::vector<std::string>{"Mine", "Other"}));
}

TEST(CliArgs, WrongCommandLinesAreUsageErrorsNamingTheCommand) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--list"}, "export: --list needs a value"},
        {{"--no-date=yes"}, "export: --no-date takes no value"},
        {{"--bogus"}, "export: unknown argument --bogus"},
        {{"--bogus=1"}, "export: unknown argument --bogus=1"},
        {{"stray"}, "export: unknown argument stray"},
    };
    // Each bad line must throw EUsageError whose message is prefixed with the command's name.
    for (const auto& c : cases) {
        try {
            TCliArgs("export", c.args, kOptions);
            ADD_FAILURE() << c.message << ": no error";
        } catch (const EUsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace norvale
