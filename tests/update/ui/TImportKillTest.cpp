// norvale-cli import killed (SIGKILL) at random moments, again and again: the lists are
// always the old pair or the new pair once the next run has looked at them, never a
// mix, and the next run leaves no temporary file behind.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "domains/TDataFolder.h"
#include "rules/TRuleBuilder.h"
#include "rules/TRuleListFile.h"
#include "session/TSession.h"
#include "support/TTempDir.h"
#include "support/TZipBuilder.h"
#include "support/qt/TCliRunner.h"
#include "update/TListArchive.h"

namespace norvale {
namespace {

using test::TTempDir;
using test::TZipBuilder;

// A list of count names "<prefix>N.com"; the rule below matches those holding a 7.
std::string ListText(const std::string& prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + ".com,05/31/2008\r\n";
    return text;
}

int Sevens(int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) n += std::to_string(i).find('7') != std::string::npos;
    return n;
}

constexpr int kOldLines = 1000;
constexpr int kNewLines = 300000;

enum class TPair { Old, New, Mixed };

// The pair a data folder holds once a session has settled it, as the desktop program's
// start does.
TPair PairIn(const std::string& dataFolder) {
    TSession session(TSessionPaths{dataFolder, dataFolder + "registry.reg"});
    const std::vector<std::string> problems = session.LoadDomainLists();
    EXPECT_TRUE(problems.empty()) << problems.front();
    TDomainTable& full = session.kbmMemTable1();
    TDomainTable& match = session.kbmMain();
    if (full.TotalRecordCount() == 0)
        return TPair::Mixed;
    const std::string first(full.TextOf(full.RecordAtRow(0), TDomainField::Domain));
    const std::size_t fullCount = full.TotalRecordCount();
    const std::size_t matchCount = match.TotalRecordCount();
    if (first == "old0" && fullCount == kOldLines && matchCount == std::size_t(Sevens(kOldLines)))
        return TPair::Old;
    if (first == "new0" && fullCount == kNewLines && matchCount == std::size_t(Sevens(kNewLines)))
        return TPair::New;
    return TPair::Mixed;
}

// The files a data folder may hold after a run; anything else was left by one.
void ExpectNoLeftovers(const std::string& dataFolder) {
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "dlist.dat" || name == "mlist.dat" || name == "rules.dat" ||
                    name == "norvale.lock" || name == "registry.reg")
            << name;
    }
}

TEST(ImportKill, AKilledImportLeavesTheOldOrTheNewPairAndTheNextRunTidiesUp) {
    test::TIsolatedHome home;
    TTempDir files;
    const std::string data = home.DataFolder();
    TDataFolder(data).EnsureDataFolder();
    TRuleEditorValues seven;
    seven.keyword = "7";
    SaveRuleList({BuildRule(seven)}, data + "rules.dat");
    files.Write("old.txt", ListText("old", kOldLines));
    TZipBuilder().Add(kListMemberName, ListText("new", kNewLines)).WriteTo(files.File("new.zip"));
    const auto import = [&](const std::string& file, int killAfterMs = -1) {
        test::TCliRunOptions options = test::TCliRunOptions::InDataDir(data);
        options.killAfterMs = killAfterMs;
        return test::RunCli({"import", files.File(file)}, options);
    };

    // How long a whole import takes here (the faster of two: the first may find cold
    // caches); the kills fall within it.
    int wholeMs = 0;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(import("old.txt").exitCode, 0);
        QElapsedTimer clock;
        clock.start();
        const test::TCliRun whole = import("new.zip");
        const int ms = static_cast<int>(clock.elapsed());
        wholeMs = i == 0 ? ms : std::min(wholeMs, ms);
        ASSERT_EQ(whole.exitCode, 0) << whole.err;
        ASSERT_EQ(PairIn(data), TPair::New);
    }

    std::random_device seed;
    const unsigned seedValue = seed();
    std::mt19937 random(seedValue);
    // Half the kills anywhere; half in the last part, where the lists are written and
    // committed, which is short next to the import itself.
    std::uniform_int_distribution<int> anywhere(0, wholeMs);
    std::uniform_int_distribution<int> late(wholeMs * 6 / 10, wholeMs);
    int killed = 0;
    for (int round = 0; round < 8; ++round) {
        ASSERT_EQ(import("old.txt").exitCode, 0);
        const int delay = (round / 2) % 2 == 0 ? anywhere(random) : late(random);
        SCOPED_TRACE("seed " + std::to_string(seedValue) + ", round " + std::to_string(round) +
                     ", killed after " + std::to_string(delay) + " ms of " +
                     std::to_string(wholeMs));
        const test::TCliRun run = import("new.zip", delay);
        killed += run.killed;
        if (!run.killed) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
        }

        if (round % 2 == 0) {
            // The desktop program's next start settles the folder and tidies it up.
            const TPair pair = PairIn(data);
            EXPECT_NE(pair, TPair::Mixed);
            if (!run.killed) {
                EXPECT_EQ(pair, TPair::New);
            }
            ExpectNoLeftovers(data);
        } else {
            // The next import does the same: the pair is checked on a copy first.
            TTempDir copy;
            std::filesystem::copy(data, copy.Path(), std::filesystem::copy_options::recursive);
            EXPECT_NE(PairIn(copy.Path()), TPair::Mixed);
            ASSERT_EQ(import("old.txt").exitCode, 0);
            EXPECT_EQ(PairIn(data), TPair::Old);
            ExpectNoLeftovers(data);
        }
    }
    // Some of the rounds must have hit the program while it ran.
    EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace norvale
