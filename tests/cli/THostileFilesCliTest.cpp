// norvale-cli over damaged files, run as the program: a scheduled job must fail loudly
// rather than go on with fewer rules or other web addresses than the user set, and
// must leave the damaged file exactly where and as it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "rules/TRuleBuilder.h"
#include "rules/TRuleListFile.h"
#include "support/TTempDir.h"
#include "support/qt/TCliRunner.h"
#include "update/TWebAddresses.h"
#include "util/TFileIO.h"
#include "util/TSettingsStore.h"

namespace norvale {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::string_literals;

// Maps each regular file's path under the folder, searched recursively, to its whole contents.
// Directories are not recorded, so a new empty folder does not show as a change.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[e.path().string()] = ReadWholeFile(e.path().string());
    return files;
}

// The files that differ between two snapshots: a short answer when a test fails.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    // Worked case: before {a:x, b:y} and after {a:x, b:z, c:w} give [b, c]. The first loop finds
    // files that were changed or removed, and the second finds files that were added.
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end() || it->second != bytes)
            changed.push_back(name);
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name))
            changed.push_back(name);
    return changed;
}

class HostileFilesCli : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing here may reach past this machine, whatever a command does.
        TSettingsStore store(home.SettingsFile());
        // All three address names under TWebAddresses::kKey get the same loopback value, so update
        // has no other address to use.
        for (const char* name : {"Site", "ListAddressHost", "ListProvider"})
            store.SetValue(TWebAddresses::kKey, name, TRegDataType::String, "http://127.0.0.1:9");
        // The setup gives every command in RuleCommands something to work on: one keyword rule, a
        // set "Mine" saved from it, and an imported list. Each ASSERT stops the test if a step
        // fails.
        files.Write("list.txt", "myshop.com,1/1/2027\r\nother.net,1/1/2027\r\n");
        ASSERT_EQ(Cli({"rules", "add", "--keyword", "shop"}).exitCode, 0);
        ASSERT_EQ(Cli({"sets", "save", "Mine"}).exitCode, 0);
        ASSERT_EQ(Cli({"import", files.File("list.txt")}).exitCode, 0);
    }

    test::TCliRun Cli(const std::vector<std::string>& args) {
        return test::RunCli(args, test::TCliRunOptions::InDataDir(home.DataFolder()));
    }

    // Every command that needs the rule list, with what it needs besides.
    std::vector<std::vector<std::string>> RuleCommands() const {
        // None of these carry --set; the test adds it when the set file is the damaged one.
        return {{"import", files.File("list.txt")},
                {"update"},
                {"apply"},
                {"rules", "list"},
                {"rules", "add", "--keyword", "new"},
                {"rules", "check", "all"},
                {"rules", "delete", "1"},
                {"match", "myshop", "com"},
                {"sets", "save", "Other"}};
    }

    test::TIsolatedHome home;
    test::TTempDir files;
};

TEST_F(HostileFilesCli, ADamagedRuleListIsRefusedByEveryCommandThatNeedsIt) {
    // The same damage is tried first on rules.dat, then on sets/Mine.set, with "--set Mine" put in
    // front of each command.
    for (const bool set : {false, true}) {
        const std::string path =
            set ? home.DataFolder() + "sets/Mine.set" : home.DataFolder() + "rules.dat";
        // The good bytes are kept so the file can be restored once both kinds of damage have been
        // tried.
        const std::string good = ReadWholeFile(path);
        const struct {
            const char* what;
            std::string bytes;
            std::string message;
        } cases[] = {
            {"cut short", good.substr(0, good.size() - 3), DamagedRuleListMessage(path)},
            {"too many rules", std::string(kMaxRuleListRules + 1, '\1'),
             "The rule-list file \"" + path +
                 "\" holds more than 100 000 rules; it was not loaded."},
        };
        for (const auto& c : cases) {
            WriteFileAtomically(path, c.bytes);
            // The snapshot is taken after the damage is written, so only what the commands do can
            // count as a change.
            const auto before = Snapshot(home.Dir().Path());
            for (std::vector<std::string> args : RuleCommands()) {
                if (set)
                    args.insert(args.begin(), {"--set", "Mine"});
                SCOPED_TRACE(::testing::PrintToString(args) + " on a rule list " + c.what);
                const test::TCliRun run = Cli(args);
                EXPECT_EQ(run.exitCode, 3);
                EXPECT_EQ(run.err, c.message + "\n");
                EXPECT_EQ(run.out, "");
            }
            // The snapshot covers the whole home directory, so the settings file is checked too,
            // not only the data folder.
            EXPECT_THAT(Changed(before, Snapshot(home.Dir().Path())), IsEmpty())
                << "something was written";
        }
        // Restoring rules.dat before the set pass means the second pass finds damage only in the
        // set file.
        WriteFileAtomically(path, good);
    }
}

TEST_F(HostileFilesCli, ADamagedSettingsFileIsReportedByEveryCommandAndUpdateRefuses) {
    // The text stops inside a quoted value on its third line, which the report calls unterminated
    // text.
    const std::string damaged =
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Norvale\\Web]\n\"Site\"=\"h";
    WriteFileAtomically(home.SettingsFile(), damaged);
    const std::string report = "The settings file \"" + home.SettingsFile() +
                               "\" could not be read (line 3: unterminated text). It was left as "
                               "it is; default settings are used.\n";
    const auto before = Snapshot(home.Dir().Path());
    // These commands go on with default settings and exit 0, but each one prints the report on
    // stderr.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"rules", "list"},
                                                 {"match", "myshop", "com"},
                                                 {"sets", "list"},
                                                 {"export"},
                                                 {"drafts", "list"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const test::TCliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, report);
    }
    // Update needs the web addresses from the unreadable file, so it adds its own refusal after
    // the same report and exits 3.
    const test::TCliRun update = Cli({"update"});
    EXPECT_EQ(update.exitCode, 3);
    EXPECT_EQ(update.err, report +
                              "The update was not started: the web addresses of the "
                              "settings file \"" +
                              home.SettingsFile() + "\" cannot be read.\n");
    EXPECT_EQ(update.out, "");
    // Neither the report nor the refusal may rewrite or move the damaged file.
    EXPECT_THAT(Changed(before, Snapshot(home.Dir().Path())), IsEmpty());
}

TEST_F(HostileFilesCli, AListOfTooManyLinesIsNotImported) {
    // 30 000 000 newlines followed by one more line make 30 000 001 lines, one past the limit the
    // message names.
    files.Write("long.txt", std::string(30000000, '\n') + "a.com,1\n");
    const auto before = Snapshot(home.DataFolder());
    const test::TCliRun run = Cli({"import", files.File("long.txt")});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "The file \"" + files.File("long.txt") +
                           "\" has more than 30 000 000 lines; the list was not imported.\n");
    EXPECT_THAT(Changed(before, Snapshot(home.DataFolder())), IsEmpty());
}

TEST_F(HostileFilesCli, AWritePastTheFileSizeLimitFailsWithItsMessage) {
    std::string text;
    // 3000 lines of about twenty bytes each come to roughly 60 KB, far above the 8192-byte limit
    // set below.
    for (int i = 0; i < 3000; ++i) text += "name" + std::to_string(i) + ".com,1/1/2027\r\n";
    files.Write("big.txt", text);
    const auto before = Snapshot(home.DataFolder());
    test::TCliRunOptions options = test::TCliRunOptions::InDataDir(home.DataFolder());
    options.fileSizeLimit = 8192;
    const test::TCliRun run = test::RunCli({"import", files.File("big.txt")}, options);
    // The program must report the failed write itself and exit 3; being stopped by a signal fails
    // the test.
    EXPECT_EQ(run.exitCode, 3) << "ended by the signal instead";
    EXPECT_EQ(run.err,
              "Cannot create file \"" + home.DataFolder() + "dlist.dat\". File too large\n");
    // The failed write of dlist.dat must leave every file in the data folder as it was.
    EXPECT_THAT(Changed(before, Snapshot(home.DataFolder())), IsEmpty());
}

}  // namespace
}  // namespace norvale
