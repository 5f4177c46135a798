/*
 * Runs the CLI "drafts" commands as a separate program inside an isolated home and checks both
 * what they print and what they leave in draft.dat. The fixture's Cli starts one process per
 * command, all pointed at the same data folder. DraftFile reads draft.dat back into a fresh table,
 * so the tests see what was written to disk and not only what was printed. One test walks add,
 * list, export and delete; the other checks that bad arguments fail with a message and create no
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "domains/TDomainListFile.h"
#include "support/TTempDir.h"
#include "support/qt/TCliRunner.h"

namespace norvale {
namespace {

using test::TCliRun;

class TDraftsCommands : public ::testing::Test {
protected:
    TCliRun Cli(const std::vector<std::string>& args) {
        // Each call is a new process, so commands share state only through the files in
        // home.DataFolder().
        return test::RunCli(args, test::TCliRunOptions::InDataDir(home.DataFolder()));
    }
    std::vector<TDomainRecord> DraftFile() {
        TDomainTable t;
        t.Open();
        TDomainListFile::Load(t, home.DataFolder() + "draft.dat");
        std::vector<TDomainRecord> out;
        // Rows are mapped to records through RecordAtRow, so the result follows the table's row
        // order.
        for (std::size_t row = 0; row < t.RecordCount(); ++row)
            out.push_back(t.RecordOf(t.RecordAtRow(row)));
        return out;
    }
    test::TIsolatedHome home;
};

TEST_F(TDraftsCommands, AddListAndDeleteThroughDraftDat) {
    // "example.co.uk" is split at its first dot: the expected record holds the name "example" and
    // the extension "co.uk".
    EXPECT_EQ(Cli({"drafts", "add", "example.co.uk", "12/01/2024"}).exitCode, 0);
    EXPECT_EQ(Cli({"drafts", "add", "My-Shop.com"}).exitCode, 0);
    EXPECT_EQ(Cli({"drafts", "add", "My-Shop.com"}).exitCode,
              0);  // no duplicate test, as in the window
    // The size 7 in each expected record is the name's length: "example" and "My-Shop" both have
    // seven characters, and the case is kept as typed.
    EXPECT_EQ(DraftFile(), (std::vector<TDomainRecord>{{"example", "co.uk", "12/01/2024", 7},
                                                       {"My-Shop", "com", "", 7},
                                                       {"My-Shop", "com", "", 7}}));
    const TCliRun list = Cli({"drafts", "list"});
    EXPECT_EQ(list.exitCode, 0);
    // Each line reads name.extension,date,size and ends in CRLF; an empty date leaves two adjacent
    // commas.
    EXPECT_EQ(list.out, "example.co.uk,12/01/2024,7\r\nMy-Shop.com,,7\r\nMy-Shop.com,,7\r\n");
    EXPECT_EQ(Cli({"export", "--list", "drafts"}).out, list.out);
    // Deleting "1" removed example.co.uk, the first record, so the index counts from one.
    EXPECT_EQ(Cli({"drafts", "delete", "1"}).exitCode, 0);
    EXPECT_EQ(Cli({"drafts", "list"}).out, "My-Shop.com,,7\r\nMy-Shop.com,,7\r\n");
}

TEST_F(TDraftsCommands, RefusesBadArgumentsAndWritesNothing) {
    struct TCase {
        std::vector<std::string> args;
        int exitCode;
    };
    // Exit code 2 is expected for malformed arguments, and 3 for a well-formed delete on an empty
    // list.
    const TCase cases[] = {
        {{"drafts"}, 2},
        {{"drafts", "add"}, 2},
        {{"drafts", "add", "a,b.com"}, 2},
        {{"drafts", "add", "a.com", "1/1/2024", "extra"}, 2},
        {{"drafts", "delete", "0"}, 2},
        {{"drafts", "delete", "x"}, 2},
        {{"drafts", "delete", "1"}, 3},  // the list is empty
        {{"drafts", "list", "more"}, 2},
        {{"drafts", "purge"}, 2},
    };
    for (const TCase& c : cases) {
        const TCliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << ::testing::PrintToString(c.args) << "\n" << r.err;
        EXPECT_FALSE(r.err.empty());
    }
    // No case, the failed delete included, may create draft.dat.
    EXPECT_FALSE(std::filesystem::exists(home.DataFolder() + "draft.dat"));
}

}  // namespace
}  // namespace norvale
