/*
 * Checks the temporary-file helpers: which names IsTempFileName takes as its own, what
 * RemoveLeftoverTempFiles removes from a folder, that TTempFile disappears on every way out and
 * reports errors under its usual name, and that TAtomicFileWriter writes under a marked name until
 * Commit. DeadWritersFile imitates a writer that died mid-write by making a file through
 * CreateTempFile, writing to it and closing the descriptor, so the file stays with nobody holding
 * it. The cleanup test mixes such files with live writers, foreign names, a folder and a link to
 * see that only the dead files go.
 */
#include "util/TTempFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/TFileSizeLimit.h"
#include "support/TTempDir.h"
#include "util/ENorvaleError.h"
#include "util/TFileIO.h"

namespace norvale {
namespace {

using test::TTempDir;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

using test::FilesIn;

// The temporary file a writer killed half-way leaves: created, locked, never removed.
std::string DeadWritersFile(const std::string& path) {
    std::string temp;
    // CreateTempFile fills temp with the name it chose and returns a descriptor; a negative result
    // becomes an exception so the calling test stops instead of checking a file that was never
    // made.
    const int fd = CreateTempFile(path, 0600, temp);
    if (fd < 0)
        throw std::runtime_error("cannot create a temporary file");
    // A short write also counts as failure, but the descriptor is closed first so it is not left
    // open whichever way the function ends.
    const bool written = ::write(fd, "half", 4) == 4;
    ::close(fd);  // the lock goes with the process
    if (!written)
        throw std::runtime_error("cannot write a temporary file");
    return temp;
}

TEST(TTempFilesTest, OnlyNamesOfOurOwnAreTakenForTemporaryFiles) {
    TTempDir dir;
    // The made name must be the target's name hidden behind a dot, then ".norvale-tmp-", then a
    // suffix; the rejected names below show that the suffix must be exactly eight characters, with
    // no capitals and no hyphen.
    const std::string made = TempPathBeside(dir.File("dlist.dat"));
    ASSERT_EQ(made.rfind(dir.Path(), 0), 0u);
    const std::string name = made.substr(dir.Path().size());
    EXPECT_EQ(name.rfind(".dlist.dat.norvale-tmp-", 0), 0u) << name;
    EXPECT_TRUE(IsTempFileName(name));
    // A second call for the same target gives a different name, so two writers beside one file do
    // not share a temporary file.
    EXPECT_NE(TempPathBeside(dir.File("dlist.dat")), made);

    for (const char* other : {
             "dlist.dat",
             ".dlist.dat.tmp-abcd1234",           // another program's habit
             "dlist.dat.norvale-tmp-abcd1234",    // not hidden
             ".norvale-tmp-abcd1234",             // names no file
             ".dlist.dat.norvale-tmp-abcd123",    // too short
             ".dlist.dat.norvale-tmp-abcd12345",  // too long
             ".dlist.dat.norvale-tmp-ABCD1234",   // not our letters
             ".dlist.dat.norvale-tmp-abcd-234",
             ".dlist.dat.norvale-new",
             ".lists.norvale-commit",
         })
        EXPECT_FALSE(IsTempFileName(other)) << other;
}

TEST(TTempFilesTest, CleanupRemovesDeadWritersFilesOnly) {
    TTempDir dir;
    dir.Write("dlist.dat", "list");
    dir.Write(".dlist.dat.tmp-abcd1234", "not ours");
    dir.Write("notes.norvale-tmp-abcd1234", "not ours either");
    const std::string dead = DeadWritersFile(dir.File("dlist.dat"));
    const std::string deadToo = DeadWritersFile(dir.File("rules.dat"));
    // Names of ours that are not regular files stay: a folder, and a link to a file of
    // the user's, which must survive through it.
    std::filesystem::create_directory(TempPathBeside(dir.File("folder")));
    dir.Write("precious.txt", "the user's");
    std::filesystem::create_symlink(dir.File("precious.txt"), TempPathBeside(dir.File("link")));
    // A writer that is still at work keeps its file and can still finish.
    TAtomicFileWriter live(dir.File("mlist.dat"));
    live.Write("new match list");
    TTempFile download(dir.Path(), "_domains.zip");
    download.Write("PK");

    // Comparing the listing before and after, minus the two dead files, shows that nothing else in
    // the folder was touched.
    const auto before = FilesIn(dir.Path());
    EXPECT_EQ(RemoveLeftoverTempFiles(dir.Path()), 2u);
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_FALSE(std::filesystem::exists(deadToo));
    auto expected = before;
    std::erase_if(expected, [&](const std::string& name) {
        return dir.File(name) == dead || dir.File(name) == deadToo;
    });
    EXPECT_EQ(FilesIn(dir.Path()), expected);
    EXPECT_EQ(dir.Read("precious.txt"), "the user's");
    EXPECT_EQ(download.Size(), 2u);

    live.Commit();
    EXPECT_EQ(dir.Read("mlist.dat"), "new match list");
    // A folder that does not exist counts as zero removed rather than an error.
    EXPECT_EQ(RemoveLeftoverTempFiles(dir.Path() + "missing/"), 0u);
}

TEST(TTempFilesTest, TemporaryFileGoesOnEveryWayOutAndErrorsNameTheUsualFile) {
    TTempDir dir;
    std::string path;
    {
        TTempFile file(dir.Path(), "_domains.zip");
        path = file.Path();
        // ShownPath gives the usual name that messages use, while Path is the real temporary name
        // on disk.
        EXPECT_EQ(file.ShownPath(), dir.File("_domains.zip"));
        file.Write("PK\x03\x04");
        file.Write(std::string(100000, 'z'));
        EXPECT_EQ(file.Size(), 100004u);
        EXPECT_EQ(dir.Read(path.substr(dir.Path().size())).substr(0, 4), "PK\x03\x04");
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    try {
        TTempFile file(dir.Path(), "_domains.zip");
        // With the limit in force, the 5000-byte write fails with "File too large", and the
        // message must name the usual file, not the temporary one.
        test::TFileSizeLimit limit(1000);
        file.Write(std::string(5000, 'z'));
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "Cannot create file \"" + dir.File("_domains.zip") + "\". File too large", 0),
                  0u)
            << e.what();
    }
    // The temporary file is removed on the error path too, leaving the folder empty.
    EXPECT_THAT(FilesIn(dir.Path()), ElementsAre());
    EXPECT_THROW(TTempFile(dir.Path() + "missing/", "_domains.zip"), EFileError);
}

TEST(TTempFilesTest, AtomicWriterWritesUnderAMarkedName) {
    TTempDir dir;
    TAtomicFileWriter writer(dir.File("rules.dat"));
    writer.Write("rules");
    const auto files = FilesIn(dir.Path());
    ASSERT_EQ(files.size(), 1u);
    // Before Commit the only file present carries a marked name built from ".rules.dat"; after
    // Commit only the target remains.
    EXPECT_TRUE(IsTempFileName(files[0])) << files[0];
    EXPECT_EQ(files[0].rfind(".rules.dat", 0), 0u) << files[0];
    writer.Commit();
    EXPECT_THAT(FilesIn(dir.Path()), UnorderedElementsAre("rules.dat"));
}

}  // namespace
}  // namespace norvale
