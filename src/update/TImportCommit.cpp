#include "update/TImportCommit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "domains/TDomainListFile.h"
#include "util/TFileIO.h"
#include "util/TSideTask.h"
#include "util/TSplStr.h"

namespace norvale {

namespace {
// Where the files of one commit live. The old match list needs no second name: it is
// replaced by the last rename, after which nothing is ever undone.
struct TCommitPaths {
    explicit TCommitPaths(const TDataFolder& folder)
        : folder(folder.DataFolder()),
          full(folder.FilePath(TDomainLists::kFullListFile)),
          match(folder.FilePath(TDomainLists::kMatchListFile)),
          fullNew(folder.FilePath(std::string(".") + TDomainLists::kFullListFile + kCommitNewMark)),
          matchNew(
              folder.FilePath(std::string(".") + TDomainLists::kMatchListFile + kCommitNewMark)),
          fullOld(folder.FilePath(std::string(".") + TDomainLists::kFullListFile + kCommitOldMark)),
          record(folder.FilePath(kCommitRecordName)) {}

    std::string folder, full, match, fullNew, matchNew, fullOld, record;
};

void RemoveQuietly(const std::string& path) {
    ::unlink(path.c_str());
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Each rename is made durable before the next, so that a power loss cannot keep the
// second without the first.
void Rename(const TCommitPaths& p, const std::string& from, const std::string& to,
            const std::string& shown) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw EFileError(CannotCreateFileMessage(shown, errno));
    SyncFolder(p.folder);
}

void RemoveSideFiles(const TCommitPaths& p) {
    RemoveQuietly(p.fullNew);
    RemoveQuietly(p.matchNew);
    RemoveQuietly(p.fullOld);
}

bool Go(const TCommitProbe& probe, TCommitStep step) {
    return !probe || probe(step);
}

// Saves under a side name; an error still names the list file the user knows.
void SaveAside(const TDomainTable& table, const std::string& sidePath,
               const std::string& realPath) {
    try {
        TDomainListFile::Save(table, sidePath);
    } catch (const EFileError& e) {
        throw EFileError(TSplStr::ReplaceAll(e.what(), sidePath, realPath));
    }
}

// The recorded commit carried out from wherever it stands: a side file that is still
// there has not been renamed yet. False when the probe stopped it.
bool Complete(const TCommitPaths& p, const TCommitProbe& probe) {
    if (FileExists(p.fullNew))
        Rename(p, p.fullNew, p.full, p.full);
    if (!Go(probe, TCommitStep::FullListPlaced))
        return false;
    if (FileExists(p.matchNew))
        Rename(p, p.matchNew, p.match, p.match);
    if (!Go(probe, TCommitStep::MatchListPlaced))
        return false;
    RemoveQuietly(p.record);
    SyncFolder(p.folder);
    if (!Go(probe, TCommitStep::RecordRemoved))
        return false;
    RemoveQuietly(p.fullOld);
    return true;
}

// The recorded commit undone while the new match list is still aside. Every state on
// the way is one that Complete would finish as well, so a kill here leaves a pair too.
bool Undo(const TCommitPaths& p, const TCommitProbe& probe) {
    if (!FileExists(p.fullNew)) {
        // The new full list is in place; the old one is under its second name, unless
        // there was none before.
        if (FileExists(p.full))
            Rename(p, p.full, p.fullNew, p.full);
        if (!Go(probe, TCommitStep::FullListTakenBack))
            return false;
        if (FileExists(p.fullOld))
            Rename(p, p.fullOld, p.full, p.full);
        if (!Go(probe, TCommitStep::OldFullListRestored))
            return false;
    }
    RemoveQuietly(p.record);
    SyncFolder(p.folder);
    if (!Go(probe, TCommitStep::RecordDropped))
        return false;
    RemoveSideFiles(p);
    return true;
}

// After a failure past the record: undone while that is possible, else completed.
// False when the probe stopped it.
bool Settle(const TCommitPaths& p, const TCommitProbe& probe) {
    if (FileExists(p.matchNew))
        return Undo(p, probe);
    return Complete(p, probe);
}

// The old full list under its second name: a hard link, or a copy where the folder
// has none.
void KeepOldFullList(const TCommitPaths& p) {
    if (!FileExists(p.full) || ::link(p.full.c_str(), p.fullOld.c_str()) == 0)
        return;
    try {
        WriteFileAtomically(p.fullOld, ReadWholeFile(p.full));
    } catch (const EFileError&) {
        const int error = errno;
        RemoveQuietly(p.fullOld);
        throw EFileError(CannotCreateFileMessage(p.full, error));
    }
}
}  // namespace

void RecoverListCommit(const TDataFolder& folder) {
    const TCommitPaths p(folder);
    if (!FileExists(p.record)) {
        RemoveSideFiles(p);
        return;
    }
    try {
        Complete(p, {});
    } catch (const EFileError&) {
        if (!FileExists(p.matchNew))
            throw;
        // The match list cannot go in: back to the old pair, or, should that fail too,
        // the first error, with the record kept for another try.
        try {
            Undo(p, {});
        } catch (const EFileError&) {
        }
        if (FileExists(p.record))
            throw;
    }
}

void CommitListFiles(const TDataFolder& folder, const TDomainTable& full, const TDomainTable& match,
                     const TCommitProbe& probe) {
    const TCommitPaths p(folder);
    RecoverListCommit(folder);

    // Until the record is on disk nothing visible has changed; any failure only
    // removes what was made aside.
    try {
        {
            // The two lists are written side by side: each one's syncing to disk
            // overlaps the other's writing.
            TSideTask matchSaved(true, [&] { SaveAside(match, p.matchNew, p.match); });
            SaveAside(full, p.fullNew, p.full);
            matchSaved.Wait();
        }
        if (!Go(probe, TCommitStep::NewFilesWritten))
            return;
        KeepOldFullList(p);
        if (!Go(probe, TCommitStep::OldFullKept))
            return;
        try {
            WriteFileAtomically(p.record, std::string("replace ") + TDomainLists::kFullListFile +
                                              " and " + TDomainLists::kMatchListFile + "\n");
        } catch (const EFileError& e) {
            throw EFileError(TSplStr::ReplaceAll(e.what(), p.record, p.full));
        }
    } catch (...) {
        RemoveSideFiles(p);
        throw;
    }
    try {
        if (Go(probe, TCommitStep::Recorded))
            Complete(p, probe);
    } catch (...) {
        // The first error is the one to report; a failing undo leaves the record, and
        // the next load settles the commit.
        try {
            Settle(p, probe);
        } catch (const std::exception&) {
        }
        throw;
    }
}

void ReplaceDomainLists(TDomainLists& lists, TImportResult&& result) {
    if (result.cancelled)
        return;
    CommitListFiles(lists.Folder(), result.full, result.match);
    lists.kbmMemTable1.ReplaceContent(std::move(result.full));
    lists.kbmMain.ReplaceContent(std::move(result.match));
    lists.kbmMemTable1.Compact();
    lists.kbmMain.Compact();
}

}  // namespace norvale
