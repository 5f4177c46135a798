/*
 * Keeps the full, match and draft tables and moves them to and from their files in the data
 * folder. Each load goes through LoadOne, which opens the table empty and turns a failure into a
 * message instead of an exception, so one bad file never stops the others. LoadDomainLists fills
 * the member tables directly, while ReadDomainLists fills a separate TReadLists that
 * AdoptDomainLists later moves into the members. Saves write a table's file and then compact it.
 */
#include "domains/TDomainLists.h"

#include "domains/TDomainListFile.h"
#include "util/TFileIO.h"

namespace norvale {

TDomainLists::TDomainLists(const TDataFolder& folder) : folder_(folder) {}

std::string TDomainLists::LoadOne(TDomainTable& table, const char* fileName) const {
    // Opened first: Load changes the table only on success, so a missing file or a failed load
    // leaves it open and empty.
    table.Open();
    const std::string path = folder_.FilePath(fileName);
    if (!FileExists(path))
        return {};
    try {
        TDomainListFile::Load(table, path);
    } catch (const EDamagedListFile& e) {
        const std::string aside = KeepAside(path);
        std::string message = e.what();
        if (!aside.empty())
            message += " It was kept as \"" + aside + "\".";
        return message + " The list starts empty.";
    } catch (const ENorvaleError& e) {
        return std::string(e.what()) + " The list starts empty.";
    }
    return {};
}

std::vector<std::string> TDomainLists::LoadDomainLists() {
    std::vector<std::string> problems;
    for (auto [table, file] :
         {std::pair{&kbmMemTable1, kFullListFile}, std::pair{&kbmMain, kMatchListFile},
          std::pair{&kbmDraft, kDraftListFile}}) {
        std::string problem = LoadOne(*table, file);
        if (!problem.empty())
            problems.push_back(std::move(problem));
    }
    return problems;
}

TDomainLists::TReadLists TDomainLists::ReadDomainLists() const {
    TReadLists read;
    for (auto [table, file] :
         {std::pair{&read.full, kFullListFile}, std::pair{&read.match, kMatchListFile},
          std::pair{&read.draft, kDraftListFile}}) {
        std::string problem = LoadOne(*table, file);
        if (!problem.empty())
            read.problems.push_back(std::move(problem));
    }
    return read;
}

std::vector<std::string> TDomainLists::AdoptDomainLists(TReadLists&& read) {
    kbmMemTable1.ReplaceContent(std::move(read.full));
    kbmMain.ReplaceContent(std::move(read.match));
    kbmDraft.ReplaceContent(std::move(read.draft));
    return std::move(read.problems);
}

void TDomainLists::SaveDomainLists() {
    TDomainListFile::Save(kbmMemTable1, folder_.FilePath(kFullListFile));
    TDomainListFile::Save(kbmMain, folder_.FilePath(kMatchListFile));
    // Compacted only after both saves return: a throw from either Save leaves both tables
    // uncompacted.
    kbmMemTable1.Compact();
    kbmMain.Compact();
}

void TDomainLists::SaveMatchList() {
    TDomainListFile::Save(kbmMain, folder_.FilePath(kMatchListFile));
    kbmMain.Compact();
}

void TDomainLists::SaveDraftList() {
    TDomainListFile::Save(kbmDraft, folder_.FilePath(kDraftListFile));
}

TDomainTable& TDomainLists::ForTab(int tab) {
    switch (tab) {
        case kTabFull:
            return kbmMemTable1;
        case kTabDrafts:
            return kbmDraft;
        // Any other index, kTabMatch or one out of range, gives the match list.
        default:
            return kbmMain;
    }
}

std::string TDomainLists::DomainCountText(int tab) {
    return FoundDomainsText(ForTab(tab).RecordCount());
}

std::string TDomainLists::FoundDomainsText(std::size_t count) {
    return "Found " + std::to_string(count) + " domains";
}

}  // namespace norvale
