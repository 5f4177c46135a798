/*
 * Checks that TDomainLists loads three lists from files in a data folder and maps them to tabs:
 * the match tab to kbmMain from mlist.dat, the full tab to kbmMemTable1 from dlist.dat, and the
 * drafts tab to kbmDraft from draft.dat. LoadDomainLists returns the problems it met, and an empty
 * result means none. The save tests cover the split between saving the two main lists and saving
 * drafts, and what a failed save leaves behind. Later tests check how TDataFolder builds paths,
 * the permissions of the folders it creates and restricts, and its one-lock-per-folder rule.
 */
#include "domains/TDomainLists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "domains/DomainFixtures.h"
#include "domains/TDataFolder.h"
#include "domains/TDomainListFile.h"
#include "support/TTempDir.h"
#include "util/ENorvaleError.h"

namespace norvale {
namespace {

using test::TableOf;
using test::TTempDir;
using test::Walk;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The three lists differ from each other, so a wrong file-to-table mapping shows. The draft list
// holds a duplicate to show that duplicates load as two records.
const std::vector<TDomainRecord> kFull = {
    {"a", "com", "05/31/2008", 1}, {"bb", "net", "05/31/2008", 2}, {"ccc", "com", "06/01/2008", 3}};
const std::vector<TDomainRecord> kMatch = {{"bb", "net", "05/31/2008", 2}};
const std::vector<TDomainRecord> kDrafts = {{"ccc", "com", "06/01/2008", 3},
                                            {"ccc", "com", "06/01/2008", 3}};

using test::FilesIn;

// Each list is written to the file its table is loaded from.
void WriteAllThree(const TTempDir& dir) {
    TDomainListFile::Save(TableOf(kFull), dir.File("dlist.dat"));
    TDomainListFile::Save(TableOf(kMatch), dir.File("mlist.dat"));
    TDomainListFile::Save(TableOf(kDrafts), dir.File("draft.dat"));
}

TEST(TDomainListsTest, FirstStartOpensThreeEmptyLists) {
    TTempDir dir;
    TDomainLists lists{TDataFolder(dir.Path())};
    // Missing files are not problems: each list opens empty.
    EXPECT_TRUE(lists.LoadDomainLists().empty());
    for (int tab : {kTabMatch, kTabFull, kTabDrafts}) {
        EXPECT_TRUE(lists.ForTab(tab).Active());
        EXPECT_EQ(lists.DomainCountText(tab), "Found 0 domains");
    }
    EXPECT_EQ(&lists.ForTab(kTabMatch), &lists.kbmMain);
    EXPECT_EQ(&lists.ForTab(kTabFull), &lists.kbmMemTable1);
    EXPECT_EQ(&lists.ForTab(kTabDrafts), &lists.kbmDraft);
    // Loading alone must not create any of the three files.
    EXPECT_TRUE(FilesIn(dir.Path()).empty());  // loading writes nothing
}

TEST(TDomainListsTest, LoadsEachListFromItsFile) {
    TTempDir dir;
    WriteAllThree(dir);
    TDomainLists lists{TDataFolder(dir.Path())};
    EXPECT_TRUE(lists.LoadDomainLists().empty());
    EXPECT_EQ(Walk(lists.kbmMemTable1), kFull);
    EXPECT_EQ(Walk(lists.kbmMain), kMatch);
    EXPECT_EQ(Walk(lists.kbmDraft), kDrafts);
    lists.kbmMemTable1.SetFilter([](const TDomainTable& t, TDomainTable::TRecordId id) {
        return t.TextOf(id, TDomainField::Dom) == "com";
    });
    // The count follows the filter: only "a" and "ccc" have the extension "com".
    EXPECT_EQ(lists.DomainCountText(kTabFull), "Found 2 domains");
    EXPECT_EQ(TDomainLists::FoundDomainsText(1250), "Found 1250 domains");
}

TEST(TDomainListsTest, ADamagedFileIsReportedAndKeptAsideWhileTheOtherListsLoad) {
    for (const char* damagedFile : {"dlist.dat", "mlist.dat", "draft.dat"}) {
        TTempDir dir;
        WriteAllThree(dir);
        std::string bytes = dir.Read(damagedFile);
        // Cutting three bytes off the end damages the file.
        bytes.resize(bytes.size() - 3);
        dir.Write(damagedFile, bytes);

        TDomainLists lists{TDataFolder(dir.Path())};
        const auto problems = lists.LoadDomainLists();
        ASSERT_EQ(problems.size(), 1u) << damagedFile;
        // The one problem names the damaged file by its quoted full path.
        EXPECT_THAT(problems[0], HasSubstr("\"" + dir.File(damagedFile) + "\"")) << damagedFile;

        const std::string name = damagedFile;
        EXPECT_EQ(Walk(lists.kbmMemTable1),
                  name == "dlist.dat" ? std::vector<TDomainRecord>{} : kFull);
        EXPECT_EQ(Walk(lists.kbmMain), name == "mlist.dat" ? std::vector<TDomainRecord>{} : kMatch);
        EXPECT_EQ(Walk(lists.kbmDraft),
                  name == "draft.dat" ? std::vector<TDomainRecord>{} : kDrafts);
        // The damaged list still opens, empty, so its tab can be used.
        for (int tab : {kTabMatch, kTabFull, kTabDrafts}) EXPECT_TRUE(lists.ForTab(tab).Active());

        // The damaged bytes moved aside, under the name the message gives, so the next
        // save of the empty list cannot destroy them.
        EXPECT_FALSE(std::filesystem::exists(dir.File(damagedFile)));
        std::string aside;
        // rfind from position 0 tests whether the file name starts with the damaged name and a
        // dot.
        for (const auto& f : FilesIn(dir.Path()))
            if (f.rfind(name + ".", 0) == 0)
                aside = f;
        ASSERT_FALSE(aside.empty()) << damagedFile;
        EXPECT_EQ(dir.Read(aside), bytes);
        EXPECT_THAT(problems[0], HasSubstr(aside));
        // Saving the now empty list writes its usual file name and must leave the aside copy's
        // bytes as they were.
        if (name == "draft.dat") {
            lists.SaveDraftList();
        } else {
            lists.SaveDomainLists();
        }
        EXPECT_EQ(dir.Read(aside), bytes);
    }
}

TEST(TDomainListsTest, SaveDomainListsWritesBothListsAndCompactsThem) {
    TTempDir dir;
    TDomainLists lists{TDataFolder(dir.Path())};
    lists.LoadDomainLists();
    // Both main lists get the same records; kbmMain then loses its first one, and the cursor is
    // left on row 1.
    for (const auto& r : kFull) lists.kbmMemTable1.AppendRecord(r);
    for (const auto& r : kFull) lists.kbmMain.AppendRecord(r);
    lists.kbmMain.MoveTo(0);
    lists.kbmMain.Delete();
    lists.kbmMain.MoveTo(1);
    lists.SaveDomainLists();
    EXPECT_EQ(lists.kbmMain.RecNo(), 0u);  // compacting moves to the first record

    TDomainLists reread{TDataFolder(dir.Path())};
    EXPECT_TRUE(reread.LoadDomainLists().empty());
    EXPECT_EQ(Walk(reread.kbmMemTable1), kFull);
    EXPECT_EQ(Walk(reread.kbmMain), (std::vector<TDomainRecord>{kFull[1], kFull[2]}));
    // SaveDomainLists writes only dlist.dat and mlist.dat; drafts are saved on their own.
    EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("dlist.dat", "mlist.dat"));

    // SaveDraftList writes draft.dat, and a fresh load shows the one draft record.
    lists.kbmDraft.AppendRecord(kDrafts[0]);
    lists.SaveDraftList();
    EXPECT_TRUE(reread.LoadDomainLists().empty());
    EXPECT_EQ(Walk(reread.kbmDraft), (std::vector<TDomainRecord>{kDrafts[0]}));
}

TEST(TDomainListsTest, SaveDomainListsStopsAtTheFirstFailure) {
    struct TCase {
        const char* blocked;  // made a folder, so that the save cannot replace it
        bool fullWritten;
    };
    // dlist.dat is saved before mlist.dat. Blocking dlist.dat stops the save before mlist.dat is
    // touched. Blocking mlist.dat lets dlist.dat be written first.
    for (const TCase& c : {TCase{"dlist.dat", false}, TCase{"mlist.dat", true}}) {
        TTempDir dir;
        TDomainListFile::Save(TableOf(kMatch), dir.File("dlist.dat"));
        TDomainListFile::Save(TableOf(kMatch), dir.File("mlist.dat"));
        std::filesystem::remove(dir.File(c.blocked));
        ::mkdir(dir.File(c.blocked).c_str(), 0755);
        const std::string fullBefore = c.fullWritten ? dir.Read("dlist.dat") : "";
        const std::string matchBefore = c.fullWritten ? "" : dir.Read("mlist.dat");

        TDomainLists lists{TDataFolder(dir.Path())};
        lists.kbmMemTable1.Open();
        lists.kbmMain.Open();
        for (const auto& r : kFull) lists.kbmMemTable1.AppendRecord(r);
        for (const auto& r : kFull) lists.kbmMain.AppendRecord(r);
        lists.kbmMemTable1.MoveTo(2);
        try {
            lists.SaveDomainLists();
            ADD_FAILURE() << "no error for " << c.blocked;
        } catch (const EFileError& e) {
            EXPECT_THAT(e.what(),
                        StartsWith("Cannot create file \"" + dir.File(c.blocked) + "\". "));
        }
        // After the failed save the cursor stays at row 2.
        EXPECT_EQ(lists.kbmMemTable1.RecNo(), 2u) << "compacted after a failed save";
        if (c.fullWritten) {
            EXPECT_NE(dir.Read("dlist.dat"), fullBefore);
            TDomainTable full;
            full.Open();
            TDomainListFile::Load(full, dir.File("dlist.dat"));
            EXPECT_EQ(Walk(full), kFull);
        } else {
            EXPECT_EQ(dir.Read("mlist.dat"), matchBefore);  // never reached
        }
        EXPECT_TRUE(std::filesystem::is_directory(dir.File(c.blocked)));
    }
}

TEST(TDataFolderTest, PathsAndFolders) {
    TTempDir dir;
    // The folder path gains a trailing slash, and file and sets paths are built on it.
    const TDataFolder folder(dir.Path() + "a/b/Norvale");
    EXPECT_EQ(folder.DataFolder(), dir.Path() + "a/b/Norvale/");
    EXPECT_EQ(folder.FilePath("dlist.dat"), dir.Path() + "a/b/Norvale/dlist.dat");
    EXPECT_EQ(folder.SetsFolder(), dir.Path() + "a/b/Norvale/sets/");

    EXPECT_THROW(folder.EnsureSetsFolder(), EFileError);  // one level only: no data folder yet
    folder.EnsureDataFolder();
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "a/b/Norvale"));
    folder.EnsureSetsFolder();
    folder.EnsureSetsFolder();  // again: already there
    EXPECT_TRUE(std::filesystem::is_directory(folder.SetsFolder()));

    const TDataFolder blocked(dir.Path() + "blocked");
    blocked.EnsureDataFolder();
    // A plain file in place of the sets folder must make EnsureSetsFolder fail and name that path.
    dir.Write("blocked/sets", "a file where the folder belongs");
    try {
        blocked.EnsureSetsFolder();
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_THAT(e.what(), HasSubstr(dir.Path() + "blocked/sets"));
    }
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    // Masking with 07777 keeps the permission, set-id and sticky bits. lstat reports a link's own
    // mode rather than its target's.
    return st.st_mode & 07777;
}

TEST(TDataFolderTest, FoldersAreCreatedForTheUserAlone) {
    TTempDir dir;
    const mode_t old = ::umask(0);  // the widest umask must not open them up
    const TDataFolder folder(dir.Path() + "a/Norvale");
    folder.EnsureDataFolder();
    folder.EnsureSetsFolder();
    ::umask(old);
    // Every folder created, including the parent "a", is readable only by its owner.
    for (const char* made : {"a", "a/Norvale", "a/Norvale/sets"})
        EXPECT_EQ(ModeOf(dir.File(made)), 0700u) << made;
}

TEST(TDataFolderTest, RestrictToOwnerNarrowsTheProgramsFilesAndNothingElse) {
    TTempDir dir;
    const TDataFolder folder(dir.Path() + "data");
    // The program's files here are the data files by name, their hidden temporary or damaged
    // copies, and set files with their temporaries. Those lose group and other access and keep
    // their owner bits; other files keep their modes.
    const struct {
        const char* file;
        mode_t mode;
        mode_t narrowed;
    } files[] = {
        {"data/dlist.dat", 0644, 0600},
        {"data/.dlist.dat.import", 0666, 0600},  // a temporary copy
        {"data/rules.dat.damaged-20260101-120000", 0664, 0600},
        {"data/mlist.dat", 0444, 0400},  // the user's own access stays
        {"data/run.sh", 0755, 0755},     // not the program's
        {"data/notes.txt", 0644, 0644},
        {"data/sets/A.set", 0644, 0600},
        {"data/sets/.B.set.tmp-abc", 0660, 0600},
        {"outside.txt", 0644, 0644},
    };
    for (const auto& f : files) {
        dir.Write(f.file, "x");
        ::chmod(dir.File(f.file).c_str(), f.mode);
    }
    // A link with the name of a program's file leads out of the folder: never followed.
    ASSERT_EQ(::symlink(dir.File("outside.txt").c_str(), dir.File("data/rules.dat").c_str()), 0);
    ::chmod(dir.File("data").c_str(), 0755);
    ::chmod(dir.File("data/sets").c_str(), 0775);

    // The data folder and its sets folder both narrow to 0700.
    folder.RestrictToOwner({"dlist.dat", "mlist.dat", "rules.dat"});
    EXPECT_EQ(ModeOf(dir.File("data")), 0700u);
    EXPECT_EQ(ModeOf(dir.File("data/sets")), 0700u);
    // outside.txt stays 0644 although data/rules.dat links to it.
    for (const auto& f : files) EXPECT_EQ(ModeOf(dir.File(f.file)), f.narrowed) << f.file;
}

TEST(TDataFolderTest, OneLockPerDataFolder) {
    TTempDir dir;
    const TDataFolder folder(dir.Path());
    const TDataFolder other(dir.Path() + "other");
    other.EnsureDataFolder();
    {
        // A second lock on the same folder throws while the first is held; a different folder
        // locks on its own, and leaving the scope frees the first lock.
        TDataFolderLock first(folder);
        try {
            TDataFolderLock second(folder);
            ADD_FAILURE() << "second lock taken";
        } catch (const ENorvaleError& e) {
            EXPECT_STREQ(e.what(), "Norvale is already running.");
        }
        EXPECT_NO_THROW(TDataFolderLock{other});
    }
    EXPECT_NO_THROW(TDataFolderLock{folder});  // released with its holder
}

}  // namespace
}  // namespace norvale
