/*
 * Tests the import commit of the two list files: ReplaceDomainLists on memory and disk, and
 * CommitListFiles with RecoverListCommit after steps are killed or failed. The fixture saves three
 * full-list records, one match record and one draft, then keeps the bytes of both list files to
 * compare with. A probe chooses the step where a commit stops or throws, and PairIn tells which
 * pair of files a folder ended with. Tests that loop call SetUp again at the end of each pass so
 * the next pass starts from the same files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "domains/TDomainListFile.h"
#include "support/TFileSizeLimit.h"
#include "support/TTempDir.h"
#include "update/TImportCommit.h"

namespace norvale {
namespace {

using test::TTempDir;

// A data folder with lists already in memory and on disk.
class ImportCommit : public ::testing::Test {
protected:
    // Also called by the looping tests to rewrite the starting files; the snapshots are taken only
    // after both saves.
    void SetUp() override {
        lists.kbmMemTable1.Open();
        lists.kbmMain.Open();
        lists.kbmDraft.Open();
        for (const char* name : {"old1", "old2", "old3"})
            lists.kbmMemTable1.AppendRecord(name, "com", "d", 4);
        lists.kbmMain.AppendRecord("old1", "com", "d", 4);
        lists.kbmDraft.AppendRecord("draft", "net", "", 5);
        lists.SaveDomainLists();
        lists.SaveDraftList();
        fullBefore = dir.Read("dlist.dat");
        matchBefore = dir.Read("mlist.dat");
    }

    // Full records are named new0, new1 and so on, match records m0, m1 and so on, so PairIn can
    // tell them from the old ones.
    TImportResult NewLists(std::size_t fullCount, std::size_t matchCount) {
        TImportResult r;
        r.full.Open();
        r.match.Open();
        for (std::size_t i = 0; i < fullCount; ++i)
            r.full.AppendRecord("new" + std::to_string(i), "net", "x", 4);
        for (std::size_t i = 0; i < matchCount; ++i)
            r.match.AppendRecord("m" + std::to_string(i), "org", "x", 2);
        return r;
    }

    void ExpectUnchanged() {
        EXPECT_EQ(dir.Read("dlist.dat"), fullBefore);
        EXPECT_EQ(dir.Read("mlist.dat"), matchBefore);
        EXPECT_EQ(lists.kbmMemTable1.TotalRecordCount(), 3u);
        EXPECT_EQ(lists.kbmMain.TotalRecordCount(), 1u);
        ExpectNoSideFiles();
    }

    // Any leftover file from the commit, such as a .previous or .import copy, fails this check.
    void ExpectNoSideFiles() {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "dlist.dat" || name == "mlist.dat" || name == "draft.dat") << name;
        }
    }

    TTempDir dir;
    // Declared after dir, so the folder exists before the lists are built on it.
    TDomainLists lists{TDataFolder(dir.Path())};
    std::string fullBefore, matchBefore;
};

// The sort and the filter are set before the replacement to show that both carry over; the filter
// hides new1, so 3 new records show as 2.
TEST_F(ImportCommit, ReplacesFilesThenMemoryKeepingSortAndDrafts) {
    lists.kbmMemTable1.SortOn(TDomainField::Domain);
    lists.kbmMemTable1.SetFilter([](const TDomainTable& t, TDomainTable::TRecordId id) {
        return t.TextOf(id, TDomainField::Domain) != "new1";
    });
    ReplaceDomainLists(lists, NewLists(3, 1));
    EXPECT_EQ(lists.kbmMemTable1.SortField(), TDomainField::Domain);
    EXPECT_EQ(lists.kbmMemTable1.RecordCount(), 2u);  // the filter still holds
    EXPECT_EQ(lists.kbmMemTable1.RecNo(), 0u);
    EXPECT_EQ(lists.kbmMain.TotalRecordCount(), 1u);
    EXPECT_EQ(lists.kbmMain.Text(TDomainField::Domain), "m0");
    EXPECT_EQ(lists.kbmDraft.TotalRecordCount(), 1u);

    // Loading from disk shows what was saved, which is every record whatever the in-memory filter.
    TDomainTable full, match;
    TDomainListFile::Load(full, dir.File("dlist.dat"));
    TDomainListFile::Load(match, dir.File("mlist.dat"));
    EXPECT_EQ(full.TotalRecordCount(), 3u);  // every record, whatever the filter
    EXPECT_EQ(full.TextOf(0, TDomainField::Domain), "new0");
    EXPECT_EQ(match.TextOf(0, TDomainField::Domain), "m0");
    ExpectNoSideFiles();
}

TEST_F(ImportCommit, CancelledResultChangesNothing) {
    TImportResult r = NewLists(5, 5);
    r.cancelled = true;
    ReplaceDomainLists(lists, std::move(r));
    ExpectUnchanged();
}

// Under the 8000-byte limit, 5000 full records cannot be written; in the second pass the single
// full record fits and the 5000 match records fail, so the full file already written must be
// undone as well.
TEST_F(ImportCommit, FailureWritingEitherNewFileLeavesBothAsTheyWere) {
    // A full disk: the first file fails, then (with a small full list) the second.
    for (const auto& [fullCount, matchCount] : {std::pair{5000u, 1u}, std::pair{1u, 5000u}}) {
        TImportResult r = NewLists(fullCount, matchCount);
        test::TFileSizeLimit limit(8000);
        EXPECT_THROW(ReplaceDomainLists(lists, std::move(r)), EFileError);
        ExpectUnchanged();
    }
}

// mlist.dat becomes a directory holding an entry, so no file can be put in its place and the match
// step must fail after the full list has gone in.
TEST_F(ImportCommit, MatchListFailingAfterTheFullListWasPlacedRestoresIt) {
    std::filesystem::remove(dir.File("mlist.dat"));
    std::filesystem::create_directories(dir.File("mlist.dat/x"));  // cannot be replaced by a file
    try {
        ReplaceDomainLists(lists, NewLists(2, 2));
        FAIL() << "no error";
    } catch (const EFileError& e) {
        // rfind at position 0 returning 0 checks that the message begins with this text.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "Cannot create file \"" + dir.File("mlist.dat") + "\". ", 0),
                  0u)
            << e.what();
    }
    EXPECT_EQ(dir.Read("dlist.dat"), fullBefore);
    EXPECT_EQ(lists.kbmMemTable1.TotalRecordCount(), 3u);
    EXPECT_EQ(lists.kbmMain.TotalRecordCount(), 1u);
    EXPECT_FALSE(dir.Exists(".dlist.dat.previous"));
    EXPECT_FALSE(dir.Exists(".dlist.dat.import"));
    EXPECT_FALSE(dir.Exists(".mlist.dat.import"));
}

// Which pair of list files a folder holds, by what each file's first record says.
enum class TPair { Old, New, Mixed };

// Old means the fixture's files (old1 in both, 3 full records); New means NewLists(4, 2) (new0 and
// m0, 4 full records); anything else, such as a full list of 7, is Mixed.
TPair PairIn(const TTempDir& dir) {
    TDomainTable full, match;
    TDomainListFile::Load(full, dir.File("dlist.dat"));
    TDomainListFile::Load(match, dir.File("mlist.dat"));
    const std::string f(full.TextOf(0, TDomainField::Domain));
    const std::string m(match.TextOf(0, TDomainField::Domain));
    if (f == "old1" && m == "old1" && full.TotalRecordCount() == 3)
        return TPair::Old;
    if (f == "new0" && m == "m0" && full.TotalRecordCount() == 4)
        return TPair::New;
    return TPair::Mixed;
}

// The tests compare steps with <, so they depend on the enum declaring these steps in the order
// listed here.
constexpr TCommitStep kCommitSteps[] = {TCommitStep::NewFilesWritten, TCommitStep::OldFullKept,
                                        TCommitStep::Recorded,        TCommitStep::FullListPlaced,
                                        TCommitStep::MatchListPlaced, TCommitStep::RecordRemoved};

// A probe that kills the commit at one step and fails it once at another (either
// optional).
TCommitProbe Probe(std::optional<TCommitStep> kill, std::optional<TCommitStep> failAt = {}) {
    // Shared by every copy of the probe, so the failure happens once even if the commit reaches
    // that step again while undoing.
    auto failed = std::make_shared<bool>(false);
    // Returns false only at the kill step and true at every other.
    return [=](TCommitStep step) {
        if (failAt && step == *failAt && !*failed) {
            *failed = true;
            throw EFileError("failed on purpose");
        }
        return !kill || step != *kill;
    };
}

TEST_F(ImportCommit, AKillAtAnyStepLeavesOnePairOnceTheNextLoadHasSettledIt) {
    for (const TCommitStep kill : kCommitSteps) {
        SCOPED_TRACE(static_cast<int>(kill));
        TImportResult r = NewLists(4, 2);
        CommitListFiles(lists.Folder(), r.full, r.match, Probe(kill));
        // Recovery stands for the next load after a commit that stopped partway.
        RecoverListCommit(lists.Folder());
        // Until the record is written the commit has not happened; from then on it has.
        EXPECT_EQ(PairIn(dir), kill < TCommitStep::Recorded ? TPair::Old : TPair::New);
        ExpectNoSideFiles();
        SetUp();
    }
}

TEST_F(ImportCommit, AFailureAtAnyStepLeavesOnePairAndNoSideFiles) {
    for (const TCommitStep fail : kCommitSteps) {
        SCOPED_TRACE(static_cast<int>(fail));
        TImportResult r = NewLists(4, 2);
        // Each pass fails one step: failures before MatchListPlaced end with the old pair, later
        // ones with the new pair.
        EXPECT_THROW(CommitListFiles(lists.Folder(), r.full, r.match, Probe({}, fail)), EFileError);
        // Undone while the new match list is still aside; past that only completing is
        // left.
        EXPECT_EQ(PairIn(dir), fail < TCommitStep::MatchListPlaced ? TPair::Old : TPair::New);
        ExpectNoSideFiles();
        SetUp();
    }
}

TEST_F(ImportCommit, AKillWhileAFailedCommitIsUndoneStillLeavesOnePair) {
    const std::pair<TCommitStep, TPair> cases[] = {
        {TCommitStep::FullListTakenBack, TPair::New},  // still recorded: completed
        {TCommitStep::OldFullListRestored, TPair::New},
        {TCommitStep::RecordDropped, TPair::Old},  // no record: the side files go
    };
    for (const auto& [kill, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(kill));
        TImportResult r = NewLists(4, 2);
        // The commit fails at FullListPlaced and is then killed at one of the undo steps; recovery
        // must settle whatever the undo had reached.
        EXPECT_THROW(CommitListFiles(lists.Folder(), r.full, r.match,
                                     Probe(kill, TCommitStep::FullListPlaced)),
                     EFileError);
        RecoverListCommit(lists.Folder());
        EXPECT_EQ(PairIn(dir), expected);
        ExpectNoSideFiles();
        SetUp();
    }
}

TEST_F(ImportCommit, RecordedCommitThatCannotBeCompletedIsUndoneAtTheNextLoad) {
    TImportResult r = NewLists(4, 2);
    // The kill leaves the commit recorded with the full list placed; blocking mlist.dat then keeps
    // recovery from completing it.
    CommitListFiles(lists.Folder(), r.full, r.match, Probe(TCommitStep::FullListPlaced));
    std::filesystem::remove(dir.File("mlist.dat"));
    std::filesystem::create_directories(dir.File("mlist.dat/x"));
    RecoverListCommit(lists.Folder());
    EXPECT_EQ(dir.Read("dlist.dat"), fullBefore);
    // The blocking directory is removed so the side-file check sees only the list files.
    std::filesystem::remove_all(dir.File("mlist.dat"));
    ExpectNoSideFiles();
}

TEST_F(ImportCommit, NextCommitSettlesAnUnfinishedOneFirst) {
    TImportResult r = NewLists(7, 7);
    // The first commit is killed with 7 records; the second must settle it before writing, since a
    // leftover 7-record full list would make PairIn say Mixed.
    CommitListFiles(lists.Folder(), r.full, r.match, Probe(TCommitStep::FullListPlaced));
    TImportResult next = NewLists(4, 2);
    CommitListFiles(lists.Folder(), next.full, next.match);
    EXPECT_EQ(PairIn(dir), TPair::New);
    ExpectNoSideFiles();
}

TEST(ImportCommitFirstRun, NoPreviousFilesAndAFailureLeavesNoFullList) {
    TTempDir dir;
    std::filesystem::create_directories(dir.File("mlist.dat/x"));
    TImportResult r;
    r.full.Open();
    r.match.Open();
    r.full.AppendRecord("a", "com", "", 1);
    EXPECT_THROW(CommitListFiles(TDataFolder(dir.Path()), r.full, r.match), EFileError);
    EXPECT_FALSE(dir.Exists("dlist.dat"));
}

}  // namespace
}  // namespace norvale
