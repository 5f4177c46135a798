/*
 * Runs the program as a child process on command lines that are answered or refused before any
 * command runs. It checks the exit code and which stream carries the usage text or the version. It
 * also checks that no such line creates the data folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TTempDir.h"
#include "support/qt/TCliRunner.h"
#include "util/TPlatform.h"

namespace norvale {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

TEST(TCliOptionsTest, ExitCodesAndUsageOfTheCommandLine) {
    test::TIsolatedHome home;  // the child inherits it
    const std::string data = home.Dir().Path() + "cli-data";
    const std::string& dataDir = data;
    struct TCase {
        std::vector<std::string> args;
        int exitCode;
        const char* errorLine;  // "" when stderr must stay empty
    };
    // --help is answered even after --data-dir and --set. An unknown option, a missing value, and
    // an unknown command all give exit 2.
    const TCase cases[] = {
        {{}, 2, "No command given"},
        {{"--data-dir", dataDir}, 2, "No command given"},
        {{"--help"}, 0, ""},
        {{"--data-dir", dataDir, "--set", "Mine", "--help"}, 0, ""},
        {{"--bogus"}, 2, "Unknown option --bogus"},
        {{"--data-dir"}, 2, "--data-dir needs a value"},
        {{"--data-dir", dataDir, "no-such-command"}, 2, "Unknown command no-such-command"},
    };
    for (const auto& c : cases) {
        const std::string what = ::testing::PrintToString(c.args);
        // No data folder is passed beyond what the arguments themselves give.
        const test::TCliRun run = test::RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << what;
        // --help prints usage to stdout with nothing on stderr. Refusals print the error line and
        // the usage to stderr and leave stdout empty.
        if (c.exitCode == 0) {
            EXPECT_THAT(run.out, StartsWith("Usage: norvale-cli")) << what;
            EXPECT_THAT(run.err, IsEmpty()) << what;
        } else {
            EXPECT_THAT(run.err, HasSubstr(c.errorLine)) << what;
            EXPECT_THAT(run.err,
                        HasSubstr("Usage: norvale-cli [--data-dir DIR] [--set NAME] COMMAND"))
                << what;
            EXPECT_THAT(run.out, IsEmpty()) << what;
        }
    }
    // A command line refused as such touches nothing: the data folder is not even created.
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_FALSE(std::filesystem::exists(home.DataFolder()));
}

TEST(TCliOptionsTest, VersionComesFirstAndTouchesNothing) {
    test::TIsolatedHome home;  // the child inherits it
    const std::string data = home.Dir().Path() + "cli-data";
    ASSERT_THAT(ProgramVersion(), Not(IsEmpty()));
    // --version is answered wherever it stands, even after the global options or before an unknown
    // command.
    const std::vector<std::string> cases[] = {
        {"--version"},
        {"--data-dir", data, "--set", "Mine", "--version"},
        {"--version", "no-such-command"},
    };
    for (const auto& args : cases) {
        const std::string what = ::testing::PrintToString(args);
        const test::TCliRun run = test::RunCli(args);
        EXPECT_EQ(run.exitCode, 0) << what;
        // Only the program's name and version, on one line.
        EXPECT_EQ(run.out, "norvale-cli " + ProgramVersion() + "\n") << what;
        EXPECT_THAT(run.err, IsEmpty()) << what;
    }
    // The help text lists --version.
    EXPECT_THAT(test::RunCli({"--help"}).out, HasSubstr("  --version       show the version\n"));
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_FALSE(std::filesystem::exists(home.DataFolder()));
}

}  // namespace
}  // namespace norvale
