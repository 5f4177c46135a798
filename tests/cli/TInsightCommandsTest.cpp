// norvale-cli analyse, and export with --columns and --filter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "domains/TDomainListFile.h"
#include "support/TTempDir.h"
#include "support/qt/TCliRunner.h"

namespace norvale {
namespace {

using test::TCliRun;

class TInsightCommands : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home.DataFolder());
        TDomainTable table;
        table.Open();
        // Each size is the name's length, so "bestshoponline" has 14.
        for (const TDomainRecord& r :
             std::vector<TDomainRecord>{{"bestshoponline", "com", "12/01/2026", 14},
                                        {"shopnow", "com", "12/02/2026", 7},
                                        {"xqzvtk", "net", "12/01/2026", 6},
                                        {"carsale", "net", "12/03/2026", 7},
                                        {"shop-24", "com", "12/01/2026", 7},
                                        {"shop", "org", "12/02/2026", 4}})
            table.AppendRecord(r);
        // Export with no --list prints these six records, so the default list is mlist.dat.
        TDomainListFile::Save(table, home.DataFolder() + "mlist.dat");
    }
    TCliRun Cli(const std::vector<std::string>& args) {
        return test::RunCli(args, test::TCliRunOptions::InDataDir(home.DataFolder()));
    }
    void WriteWords(const std::string& text) {
        // Written in binary so that "\n" reaches the file unchanged.
        std::ofstream(home.DataFolder() + "words.txt", std::ios::binary) << text;
    }
    test::TIsolatedHome home;
};

TEST_F(TInsightCommands, AnalyseWritesOneLinePerName) {
    // The columns are name, word count, split, shape and score. Shape marks consonants C, vowels V
    // and digits N, and keeps other bytes: "a1-b" gives "VN-C".
    const TCliRun run = Cli({"analyse", "shop", "BestShop", "xqzvtk", "24shop7now", "a1-b"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "shop\t1\tshop\tCCVC\t98\n"
              "BestShop\t2\tBest Shop\tCVCCCCVC\t75\n"
              "xqzvtk\t0\t\tCCCCCC\t41\n"
              "24shop7now\t2\t24 shop 7 now\tNNCCVCNCVC\t71\n"
              "a1-b\t0\t\tVN-C\t57\n");
    // The user's words of the data folder count.
    WriteWords("xqz\nvtk\n-shop\n");
    // With the words file, "xqzvtk" splits into two words and scores 69. After the "-shop" line,
    // "shop" is no longer found as a word and drops from 98 to 63.
    EXPECT_EQ(Cli({"analyse", "xqzvtk", "shop"}).out,
              "xqzvtk\t2\txqz vtk\tCCCCCC\t69\nshop\t0\t\tCCVC\t63\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"analyse"}, std::vector<std::string>{"analyse", "--all"}}) {
        const TCliRun bad = Cli(args);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_NE(bad.err.find("analyse: "), std::string::npos) << bad.err;
    }
}

TEST_F(TInsightCommands, ExportWritesTheChosenColumnsInTheirOrder) {
    const std::string today = Cli({"export"}).out;
    ASSERT_FALSE(today.empty());
    // Listing name, date and size explicitly gives the same bytes, so those are the default
    // columns in that order.
    EXPECT_EQ(Cli({"export", "--columns", "name,date,size"}).out, today);
    struct TCase {
        std::vector<std::string> args;
        const char* out;
    };
    // A filter is column=condition, so "size=<=7" applies "<=7" to the size. Records must meet
    // every filter.
    const TCase cases[] = {
        {{"--columns", "score,name", "--delimiter", ";"},
         "57;bestshoponline.com\r\n86;shopnow.com\r\n41;xqzvtk.net\r\n87;carsale.net\r\n"
         "81;shop-24.com\r\n98;shop.org\r\n"},
        {{"--columns=name,words,split,shape", "--list", "match", "--filter", "size=<=7", "--filter",
          "extension=com"},
         "shopnow.com,2,shop now,CCVCCVC\r\nshop-24.com,1,shop 24,CCVC-NN\r\n"},
        // --no-date and --no-size still drop their columns.
        {{"--columns", "name,date,words", "--no-date", "--filter", "words=2"},
         "shopnow.com,2\r\ncarsale.net,2\r\n"},
        // Two-word .com names of at most 10 letters; every filter must hold, two on one
        // column too.
        {{"--no-date", "--no-size", "--filter", "words=2", "--filter", "extension=com", "--filter",
          "size=<=10"},
         "shopnow.com\r\n"},
        {{"--no-date", "--filter", "size=>4", "--filter", "size=<14"},
         "shopnow.com,7\r\nxqzvtk.net,6\r\ncarsale.net,7\r\nshop-24.com,7\r\n"},
        {{"--columns", "name", "--filter", "score=80..100", "--filter", "split=*shop*", "--filter",
          "shape=*N*", "--filter", "domain=SHOP*", "--filter", "date=12/01/2026"},
         "shop-24.com\r\n"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args{"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TCliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
    }
}

TEST_F(TInsightCommands, ABadColumnOrExpressionIsAUsageError) {
    // "domain" is refused as a column here although it is accepted as a filter column above.
    // "name" is refused as a filter column although --columns takes it.
    const std::vector<std::string> cases[] = {
        {"--columns", "name,bogus"},
        {"--columns", ""},
        {"--columns", "name,,size"},
        {"--columns", "domain"},
        {"--filter", "bogus=1"},
        {"--filter", "name=shop"},
        {"--filter", "size=>x"},
        {"--filter", "words=1..x"},
        {"--filter", "words"},
        {"--filter", "words="},
        {"--filter"},
    };
    for (const std::vector<std::string>& c : cases) {
        std::vector<std::string> args{"export"};
        args.insert(args.end(), c.begin(), c.end());
        const TCliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(c);
        EXPECT_TRUE(run.out.empty());
        // Every refusal names the command it came from.
        EXPECT_NE(run.err.find("export: "), std::string::npos) << run.err;
    }
    // The message quotes the condition text as given, without the column name.
    EXPECT_NE(Cli({"export", "--filter", "size=>x"}).err.find("\">x\" is not a size condition"),
              std::string::npos);
}

}  // namespace
}  // namespace norvale
