#pragma once

#include <functional>

#include "domains/TDataFolder.h"
#include "domains/TDomainLists.h"
#include "domains/TDomainTable.h"
#include "update/TListImport.h"

namespace norvale {

// The steps of replacing the two list files, in order, then those of undoing a
// replacement that failed after it was recorded.
enum class TCommitStep {
    NewFilesWritten,  // both new files complete and synced under side names
    OldFullKept,      // the old full list has a second name, for an undo
    Recorded,         // the commit record is on disk: from here on the commit is decided
    FullListPlaced,
    MatchListPlaced,
    RecordRemoved,
    FullListTakenBack,    // undo: the new full list back under its side name
    OldFullListRestored,  // undo: the old full list in place again
    RecordDropped,        // undo: the record gone, so nothing completes the commit
};

// Called after every step that was carried out. Returning false ends the work there
// and then, with nothing tidied up, as a kill would; an exception is a failure and is
// handled like any other. For tests; empty otherwise.
using TCommitProbe = std::function<bool(TCommitStep)>;

// The side files of a commit in the data folder, all named as ours.
constexpr const char* kCommitRecordName = ".lists.norvale-commit";
constexpr const char* kCommitNewMark = ".norvale-new";  // ".dlist.dat.norvale-new"
constexpr const char* kCommitOldMark = ".norvale-old";  // ".dlist.dat.norvale-old"

// Writes the full list to dlist.dat and the match list to mlist.dat as one step: both
// new files are written and synced under side names, the old full list gets a second
// name, a small commit record is written, and only then are the two renamed into
// place. A failure before the record leaves everything as it was; one after it undoes
// the first rename. A kill at any moment leaves either the old pair or, once
// RecoverListCommit has run, the new pair. An unfinished commit of an earlier run is
// settled first. The caller holds the data folder's lock.
void CommitListFiles(const TDataFolder& folder, const TDomainTable& full, const TDomainTable& match,
                     const TCommitProbe& probe = {});

// Settles what a killed commit left: a recorded commit is completed (or, when its
// renames fail, undone), the side files of one that was never recorded are removed.
// Raises EFileError when a recorded commit can be neither completed nor undone. The
// caller holds the data folder's lock.
void RecoverListCommit(const TDataFolder& folder);

// A finished import replaces the lists: the files first (CommitListFiles), then the
// tables in memory, each keeping its sort and filter, compacted and on its first
// record. A cancelled result or a failed write leaves lists and files as they were.
void ReplaceDomainLists(TDomainLists& lists, TImportResult&& result);

}  // namespace norvale
