// norvale-cli rules, match and apply, run as the program they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domains/TDomainListFile.h"
#include "rules/TRuleCells.h"
#include "rules/TRuleListFile.h"
#include "support/TTempDir.h"
#include "support/qt/TCliRunner.h"
#include "util/TFileIO.h"

namespace norvale {
namespace {

struct TRun {
    int code = -1;
    std::string out;
};

class RulesCli : public ::testing::Test {
protected:
    test::TIsolatedHome home;
    test::TTempDir data;

    // stdout and stderr as one text, as a user at a terminal sees them.
    TRun Cli(const std::vector<std::string>& args) {
        // Every call points at the same data folder, so the rules.dat one command writes is the
        // one the next command reads.
        const test::TCliRun run = test::RunCli(args, test::TCliRunOptions::InDataDir(data.Path()));
        return {run.exitCode, run.out + run.err};
    }
    std::string Rules() const { return data.File("rules.dat"); }
};

// The caption line ends in a tab before CRLF, and each rule line ends in CRLF.
const std::string kCaptions =
    "contains\texclude\tno dashes\tno "
    "digits\tlength\tcom\tnet\torg\tinfo\tbiz\tca\tus\tco.uk\torg.uk\tme.uk\t\r\n";

TEST_F(RulesCli, AddBuildsTheEditorsCellsAndTheOtherCommandsEditTheList) {
    ASSERT_EQ(Cli({"rules", "add", "--keyword", "Shop ", "--position", "start", "--exclude", " BAD",
                   "--no-digits", "--exactly", "7", "--ext", "com,me.uk"})
                  .code,
              0);
    ASSERT_EQ(Cli({"rules", "add"}).code, 0);
    // The first rule's keyword is lower-cased, with its blank kept before the star for start
    // position. The exclusion is trimmed and lower-cased, digits are forbidden, length is =7, and
    // only com and me.uk are marked.
    const std::string first =
        "shop *\tbad\tNo\tYes\t=7\tYes\tNo\tNo\tNo\tNo\tNo\tNo\tNo\tNo\tYes\r\n";
    // "rules add" with no options gives the pattern ** with dashes and digits allowed, any length
    // and all ten extensions marked.
    const std::string second =
        "**\t\tNo\tNo\t*\tYes\tYes\tYes\tYes\tYes\tYes\tYes\tYes\tYes\tYes\r\n";
    TRun list = Cli({"rules", "list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, kCaptions + first + second);

    EXPECT_EQ(Cli({"rules", "uncheck", "2"}).code, 0);
    EXPECT_EQ(Cli({"rules", "list", "--checked"}).out, kCaptions + first);
    // "shop now" is eight characters counting the blank, so the =7 length cell refuses it. "shop
    // xy" is seven and passes, which shows the blank counts toward the length.
    EXPECT_EQ(Cli({"match", "shop now", "me.uk"}).code, 1) << "the blank is part of the keyword";
    TRun yes = Cli({"match", "shop xy", "me.uk"});
    EXPECT_EQ(yes.code, 0);
    EXPECT_EQ(yes.out, "yes\n");
    EXPECT_EQ(Cli({"rules", "check", "all"}).code, 0);
    // After check all, the second rule ** accepts any name under net.
    EXPECT_EQ(Cli({"match", "anything", "net"}).code, 0);

    const std::string before = ReadWholeFile(Rules());
    // Exit code 2 answers malformed input: a non-number length, a negative bound, two length
    // choices, an unknown extension, a 256-character keyword or a non-number index. Exit code 3
    // answers row 3 or row 0 of a two-row list, and --set none.
    const std::vector<std::pair<std::vector<std::string>, int>> refused = {
        {{"rules", "add", "--exactly", "7a"}, 2},
        {{"rules", "add", "--at-most", "-1"}, 2},
        {{"rules", "add", "--exactly", "3", "--at-most", "4"}, 2},
        {{"rules", "add", "--ext", "com,de"}, 2},
        {{"rules", "add", "--keyword", std::string(256, 'k')}, 2},
        {{"rules", "delete", "3"}, 3},
        {{"rules", "check", "0"}, 3},
        {{"rules", "delete", "x"}, 2},
        {{"--set", "none", "rules", "add"}, 3},
    };
    for (const auto& [args, code] : refused) {
        // The last argument labels each case in the failure output.
        SCOPED_TRACE(args.back());
        EXPECT_EQ(Cli(args).code, code);
    }
    EXPECT_EQ(ReadWholeFile(Rules()), before) << "a refused command writes nothing";

    // Deleting row 1 leaves the ** rule alone, and clear then saves the bare eleven-byte header.
    EXPECT_EQ(Cli({"rules", "delete", "1"}).code, 0);
    EXPECT_EQ(Cli({"rules", "list"}).out, kCaptions + second);
    EXPECT_EQ(Cli({"rules", "clear"}).code, 0);
    EXPECT_EQ(ReadWholeFile(Rules()), std::string("LISTVIEW01\x80"));
}

TEST_F(RulesCli, ApplyRebuildsTheMatchListOrLeavesItOnFailure) {
    TDomainTable full;
    full.Open();
    full.AppendRecord("myshop", "com", "01/01/2027", 6);
    full.AppendRecord("other", "com", "01/01/2027", 5);
    full.AppendRecord("shopper", "net", "01/02/2027", 7);
    TDomainListFile::Save(full, data.File("dlist.dat"));
    // The keyword alone matches "shop" anywhere in the name, so myshop and shopper are found and
    // other is not.
    ASSERT_EQ(Cli({"rules", "add", "--keyword", "shop"}).code, 0);

    TRun run = Cli({"apply"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "Found 2 domains\n");
    TDomainTable match;
    match.Open();
    TDomainListFile::Load(match, data.File("mlist.dat"));
    ASSERT_EQ(match.RecordCount(), 2u);
    // Row 1 of the saved match list holds shopper with every field as the full list had it.
    EXPECT_EQ(match.RecordOf(match.RecordAtRow(1)),
              (TDomainRecord{"shopper", "net", "01/02/2027", 7}));

    // A rule whose length cell is no number, written by another program.
    TRuleList rules = LoadRuleList(Rules()).rules;
    // The first rule is duplicated, and the copy in front gets "=seven" in sub-cell 3, the length
    // cell, so apply meets a length it cannot convert.
    rules.insert(rules.begin(), rules.front());
    TRuleCells cells = CellsOf(rules.front());
    cells.subItems[3] = "=seven";
    rules.front() = RuleFromCells(cells, true);
    SaveRuleList(rules, Rules());
    // These are the match-file bytes before the failing run, kept to show that the run does not
    // touch the file.
    const std::string matchBytes = ReadWholeFile(data.File("mlist.dat"));
    run = Cli({"apply"});
    // Exit code 3 with the conversion message, and the match list from the previous run stays byte
    // for byte.
    EXPECT_EQ(run.code, 3);
    EXPECT_EQ(run.out, "'seven' is not a valid integer value\n");
    EXPECT_EQ(ReadWholeFile(data.File("mlist.dat")), matchBytes);
}

}  // namespace
}  // namespace norvale
