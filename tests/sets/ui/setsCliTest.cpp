// norvale-cli sets, run as the program itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "domains/TDataFolder.h"
#include "rules/TRuleCells.h"
#include "rules/TRuleListFile.h"
#include "support/TTempDir.h"
#include "support/qt/TCliRunner.h"
#include "util/TFileIO.h"

namespace norvale {
namespace {

using test::TIsolatedHome;
using ::testing::HasSubstr;

// Runs the norvale-cli program as a separate process for its sets commands (list, save, delete)
// against an isolated data folder, then checks exit codes, printed text and the set files left on
// disk. Before each test the fixture writes the default rule list to rules.dat. Cli passes the
// data folder to the runner and keeps only the exit code and both streams in a TRun. SetFile and
// Stored read back what the program wrote, so each test compares files, not program output alone.
// Refused names and missing sets give exit code 3, while wrong argument shapes give 2.
struct TRun {
    int exitCode = -1;
    std::string out, err;
};

// Builds a rule whose caption is the keyword followed by "*", with one fixed row of fourteen
// sub-cells, so two rules built here differ only in keyword and check mark.
TRule Rule(const std::string& keyword, bool checked) {
    return RuleFromCells({keyword + "*",
                          {"x", "Yes", "No", "<=9", "Yes", "No", "Yes", "No", "Yes", "No", "Yes",
                           "No", "Yes", "No"}},
                         checked);
}

class TSetsCliTest : public ::testing::Test {
protected:
    TIsolatedHome home;
    TDataFolder folder{home.DataFolder()};
    // The two defaults carry opposite check marks, so a save that dropped the checked flag would
    // fail the equality checks.
    const TRuleList defaults{Rule("def", true), Rule("ault", false)};
    const TRuleList other{Rule("other", false)};

    void SetUp() override {
        folder.EnsureDataFolder();
        folder.EnsureSetsFolder();
        // With rules.dat in place, "sets save" without --set has a source list to copy.
        SaveRuleList(defaults, folder.FilePath("rules.dat"));
    }

    TRun Cli(const std::vector<std::string>& args) {
        const test::TCliRun run =
            test::RunCli(args, test::TCliRunOptions::InDataDir(home.DataFolder()));
        return {run.exitCode, run.out, run.err};
    }
    std::string SetFile(const std::string& name) const {
        // The path is built by plain concatenation, so SetsFolder() is relied on to end with a
        // separator.
        return folder.SetsFolder() + name + ".set";
    }
    static TRuleList Stored(const std::string& path) { return LoadRuleList(path, false).rules; }
};

TEST_F(TSetsCliTest, SavesListsAndDeletesSets) {
    // With no sets yet, the listing is fully empty, not even a newline.
    EXPECT_EQ(Cli({"sets", "list"}).out, "");
    ASSERT_EQ(Cli({"sets", "save", "b set"}).exitCode, 0);
    EXPECT_EQ(Stored(SetFile("b set")), defaults);

    SaveRuleList(other, SetFile("A"));
    // --set goes before the subcommand and makes the set A, written straight to disk, the source
    // of the copy instead of rules.dat.
    ASSERT_EQ(Cli({"--set", "A", "sets", "save", "copy of A"}).exitCode, 0);
    EXPECT_EQ(Stored(SetFile("copy of A")), other);
    // Names are listed without the ".set" extension, one per line.
    EXPECT_EQ(Cli({"sets", "list"}).out, "A\nb set\ncopy of A\n");

    // One delete call takes several names.
    const TRun removed = Cli({"sets", "delete", "A", "b set"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(Cli({"sets", "list"}).out, "copy of A\n");
}

TEST_F(TSetsCliTest, ReplacesAnExistingSetOnlyWhenAskedTo) {
    SaveRuleList(other, SetFile("kept"));
    const TRun refused = Cli({"sets", "save", "kept"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("kept"));
    EXPECT_EQ(Stored(SetFile("kept")), other);

    EXPECT_EQ(Cli({"sets", "save", "kept", "--overwrite"}).exitCode, 0);
    EXPECT_EQ(Stored(SetFile("kept")), defaults);
}

TEST_F(TSetsCliTest, BadNamesAndMissingSetsChangeNothing) {
    SaveRuleList(other, SetFile("there"));
    const std::string before = ReadWholeFile(SetFile("there"));
    using TArgs = std::vector<std::string>;
    // Each case is a name that reaches outside the sets folder, a name with a refused character,
    // or a delete list where a good name comes before a missing or bad one.
    for (const TArgs& args :
         {TArgs{"sets", "save", "../rules"}, TArgs{"sets", "save", ".."},
          TArgs{"sets", "save", "a:b"}, TArgs{"sets", "delete", "there", "gone"},
          TArgs{"sets", "delete", "there", "x/y"}}) {
        const TRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 3) << ::testing::PrintToString(args);
        EXPECT_FALSE(run.err.empty());
    }
    // "there" is named first in both delete cases, so an unchanged file shows every name is
    // checked before any file is removed.
    EXPECT_EQ(ReadWholeFile(SetFile("there")), before)
        << "no name deletes anything when one is wrong";
    EXPECT_EQ(Cli({"sets", "list"}).out, "there\n");
    // A missing subcommand, a missing name, an unknown subcommand or an extra name give 2, apart
    // from the 3 of refused names.
    for (const TArgs& args : {TArgs{"sets"}, TArgs{"sets", "save"}, TArgs{"sets", "delete"},
                              TArgs{"sets", "rename", "x"}, TArgs{"sets", "save", "a", "b"}})
        EXPECT_EQ(Cli(args).exitCode, 2) << ::testing::PrintToString(args);
}

}  // namespace
}  // namespace norvale
