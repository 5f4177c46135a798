// Who may read what norvale-cli writes: the data folder and the program's files in it
// are the user's alone, and a command that writes takes back what an older version or
// a hand left open; what the user exports keeps the modes of the user's umask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/TTempDir.h"
#include "support/qt/TCliRunner.h"

namespace norvale {
namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

class DataPrivacyCli : public ::testing::Test {
protected:
    // The children inherit the umask: the usual one, under which files are world-readable.
    void SetUp() override { oldUmask = ::umask(022); }
    void TearDown() override { ::umask(oldUmask); }

    test::TCliRun Cli(const std::vector<std::string>& args) {
        const test::TCliRun run = test::RunCli(args, test::TCliRunOptions::InDataDir(data));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run;
    }
    std::string Data(const std::string& name) const { return data + name; }

    test::TIsolatedHome home;
    test::TTempDir files;
    std::string data = files.Path() + "new/Norvale/";
    mode_t oldUmask = 0;
};

TEST_F(DataPrivacyCli, TheDataFolderAndItsFilesAreTheUsersAlone) {
    files.Write("list.txt", "myshop.com,1/1/2027\r\nother.net,1/1/2027\r\n");
    Cli({"rules", "add", "--keyword", "shop"});
    Cli({"import", files.File("list.txt")});
    Cli({"sets", "save", "Mine"});
    Cli({"drafts", "add", "draft.org"});
    for (const char* folder : {"", "sets"}) EXPECT_EQ(ModeOf(Data(folder)), 0700u) << folder;
    EXPECT_EQ(ModeOf(files.File("new")), 0700u) << "a parent it created";
    for (const char* file :
         {"rules.dat", "dlist.dat", "mlist.dat", "draft.dat", "norvale.lock", "sets/Mine.set"})
        EXPECT_EQ(ModeOf(Data(file)), 0600u) << file;

    // What the user exports or prints to is the user's to share.
    Cli({"export", "--output", files.File("out.txt")});
    Cli({"report", "--pdf", files.File("out.pdf")});
    EXPECT_EQ(ModeOf(files.File("out.txt")), 0644u);
    EXPECT_EQ(ModeOf(files.File("out.pdf")), 0644u);
}

TEST_F(DataPrivacyCli, ACommandThatWritesTakesBackWhatWasLeftOpen) {
    Cli({"rules", "add", "--keyword", "shop"});
    Cli({"sets", "save", "Mine"});
    const std::vector<std::string> open = {"", "sets", "rules.dat", "sets/Mine.set",
                                           "norvale.lock"};
    const auto widen = [&] {
        for (const std::string& path : open)
            ::chmod(Data(path).c_str(), path.find('.') == std::string::npos ? 0755 : 0644);
    };
    widen();
    Cli({"rules", "list"});  // reads only: it changes nothing, modes included
    for (const std::string& path : open) EXPECT_NE(ModeOf(Data(path)) & 077, 0u) << path;

    Cli({"rules", "uncheck", "all"});
    for (const std::string& path : open) EXPECT_EQ(ModeOf(Data(path)) & 077, 0u) << path;
}

}  // namespace
}  // namespace norvale
