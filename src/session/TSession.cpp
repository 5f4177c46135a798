/*
 * Holds the state of one program run and its operations. The constructor opens the three domain
 * tables and hooks draft posts to an immediate save of the draft list. The settings store is
 * created on first use, and the folder lock on the first LockDataFolder call. Rule edits change
 * rules_, rebuild the active rules through BuildActiveRules and save to CurrentRuleListPath, which
 * is rules.dat or the open set's file depending on defaultSetActive_. TLongRun counts nested runs
 * in longRuns_, and rule edits do nothing while that count is above zero. ApplyRules builds its
 * result into a separate table and swaps it into the match list only after the build succeeded.
 */
#include "session/TSession.h"

#include <memory>

#include "availability/TBootstrapCache.h"
#include "domains/TDomainListFile.h"
#include "rules/TApplyRun.h"
#include "rules/TRuleListFile.h"
#include "sets/TSetFiles.h"
#include "sets/TSetNames.h"
#include "update/TImportCommit.h"
#include "update/TListArchive.h"
#include "util/ENorvaleError.h"
#include "util/TFileIO.h"
#include "util/TPlatform.h"
#include "util/TTempFiles.h"

namespace norvale {

namespace {
constexpr const char* kRulesFile = "rules.dat";
// The archive an update downloads (named in update/qt/TUpdateRun.h, which the core
// cannot see).
constexpr const char* kDownloadedArchiveFile = "_domains.zip";

// Any tab other than the full list and the drafts maps to the match list file.
const char* ListFileOf(TListTab list) {
    switch (list) {
        case kTabFull:
            return TDomainLists::kFullListFile;
        case kTabDrafts:
            return TDomainLists::kDraftListFile;
        default:
            return TDomainLists::kMatchListFile;
    }
}

}  // namespace

// lists_ and userWords_ are built from folder_. This works because folder_ is declared before them
// in the class, so it is already initialized.
TSession::TSession(const TSessionPaths& paths, TDamagedSettings damagedSettings)
    : folder_(paths.dataFolder.empty() ? PlatformDataFolder() : paths.dataFolder),
      settingsFile_(paths.settingsFile.empty() ? SettingsFilePath() : paths.settingsFile),
      damagedSettings_(damagedSettings),
      lists_(folder_),
      userWords_(folder_.FilePath(TUserWordsFile::kFileName)) {
    for (TDomainTable* table : {&lists_.kbmMain, &lists_.kbmMemTable1, &lists_.kbmDraft})
        table->Open();
    // Every draft posted is written at once, whoever posts it (the grid's editor too).
    lists_.kbmDraft.AfterPost = [this](TDomainTable&) { lists_.SaveDraftList(); };
}

TSession::~TSession() = default;

TSettingsStore& TSession::Store() {
    if (!store_)
        store_ = std::make_unique<TSettingsStore>(settingsFile_, damagedSettings_);
    return *store_;
}

void TSession::LockDataFolder() {
    // Repeated calls keep the lock already held.
    if (lock_)
        return;
    // If acquiring the lock throws, lock_ stays empty and the folder is left unrestricted.
    lock_ = std::make_unique<TDataFolderLock>(folder_);
    RestrictDataFolderToOwner();
}

void TSession::RestrictDataFolderToOwner() const {
    folder_.RestrictToOwner({TDomainLists::kFullListFile, TDomainLists::kMatchListFile,
                             TDomainLists::kDraftListFile, kRulesFile, TDataFolderLock::kLockFile,
                             kDownloadedArchiveFile, TAvailabilityBook::kFileName,
                             TBootstrapCache::kFileName});
}

void TSession::CleanDataFolder() {
    // The commit first: its side files are what completes it.
    RecoverListCommit(folder_);
    // Leftover temporary files are removed only after the commit is settled, because that recovery
    // may still need them.
    RemoveLeftoverTempFiles(folder_.DataFolder());
    RemoveLeftoverTempFiles(folder_.SetsFolder());
}

// ---- the lists ----

std::string TSession::SettleDataFolder() {
    // Only EFileError is turned into a message, and an empty string means the folder settled. Any
    // other exception propagates.
    try {
        CleanDataFolder();
    } catch (const EFileError& e) {
        return e.what();
    }
    return {};
}

std::vector<std::string> TSession::LoadDomainLists() {
    const std::string unsettled = SettleDataFolder();
    std::vector<std::string> problems = lists_.LoadDomainLists();
    // The cleanup message goes first, ahead of the messages of the individual lists.
    if (!unsettled.empty())
        problems.insert(problems.begin(), unsettled);
    return problems;
}

void TSession::LoadList(TListTab list) {
    TDomainTable& table = lists_.ForTab(list);
    table.Open();
    const std::string path = folder_.FilePath(ListFileOf(list));
    // Load runs only when the list file exists.
    if (FileExists(path))
        TDomainListFile::Load(table, path);
}

// ---- name insight ----

bool TSession::RefreshUserWords() {
    // When the words are unchanged, the tables are not asked to recompute.
    if (!userWords_.Refresh(TDictionary::Program()))
        return false;
    for (TDomainTable* table : {&lists_.kbmMain, &lists_.kbmMemTable1, &lists_.kbmDraft})
        table->ComputedValuesChanged();
    return true;
}

// ---- availability ----

TAvailabilityBook& TSession::Availability() {
    // The book is program-wide. It is reloaded only when its path differs from this folder's, so
    // repeated calls with the same folder do not read the file again.
    TAvailabilityBook& book = TAvailabilityBook::Program();
    const std::string path = folder_.FilePath(TAvailabilityBook::kFileName);
    if (book.Path() != path)
        book.Load(path);
    return book;
}

void TSession::AvailabilityChanged() {
    for (TDomainTable* table : {&lists_.kbmMain, &lists_.kbmMemTable1, &lists_.kbmDraft})
        table->ComputedValuesChanged();
}

// ---- the rule list and its set ----

std::string TSession::RulesFilePath() const {
    return folder_.FilePath(kRulesFile);
}

std::string TSession::CurrentRuleListPath() const {
    return defaultSetActive_ ? RulesFilePath() : folder_.SetsFolder() + currentSetFile_;
}

void TSession::LoadRulesFrom(const std::string& path, bool keepAside) {
    // A missing file gives an empty rule list, and the active rules are still rebuilt from it.
    if (!FileExists(path)) {
        rules_.clear();
    } else {
        TRuleListLoad load = LoadRuleList(path, keepAside);
        // With keepAside a damaged file loads what it can, silently; its original is out
        // of the way.
        if (load.damaged && !keepAside)
            throw EDamagedRuleList(DamagedRuleListMessage(path));
        rules_ = std::move(load.rules);
    }
    BuildActiveRules();
}

std::string TSession::RuleSetTitle() const {
    if (defaultSetActive_)
        return "Default rules";
    const std::string_view extension(kSetFileExtension);
    std::string name = currentSetFile_;
    // The set extension is stripped for display. For example, "Work.set" shows as "Work".
    if (name.ends_with(extension))
        name.resize(name.size() - extension.size());
    return name;
}

void TSession::LoadRules() {
    LoadRulesFrom(CurrentRuleListPath(), false);
}

void TSession::LoadDefaultRules() {
    // The default set becomes current before anything is read, so it stays current even if loading
    // throws.
    defaultSetActive_ = true;
    const std::string path = RulesFilePath();
    if (!FileExists(path)) {
        rules_.clear();
        BuildActiveRules();
        return;
    }
    try {
        LoadRulesFrom(path, true);
    } catch (const EDamagedRuleList& e) {
        // Refused whole: the list starts empty and the file must not be overwritten by it.
        const std::string aside = KeepAside(path);
        throw EDamagedRuleList(std::string(e.what()) +
                               (aside.empty() ? "" : " It was kept as \"" + aside + "\"."));
    } catch (const std::exception&) {
        // An unreadable rules file would be overwritten by the empty list at the next
        // save; move it out of the way first.
        KeepAside(path);
        // The original exception travels on unchanged after the file has been moved aside.
        throw;
    }
}

void TSession::UseSet(const std::string& name) {
    const std::string path = SetFilePath(folder_, name);
    // The set is loaded before the set state changes. If the load refuses the file, both the
    // previous set and the previous rules stay current.
    if (!FileExists(path))
        throw ENorvaleError("No configuration set " + name);
    LoadRulesFrom(path, false);
    defaultSetActive_ = false;
    currentSetFile_ = name + kSetFileExtension;
}

void TSession::SaveRules() {
    SaveRuleList(rules_, CurrentRuleListPath());
}

void TSession::RulesChanged() {
    // The active rules are rebuilt before saving, so they are current even if the save throws.
    BuildActiveRules();
    SaveRules();
}

void TSession::InsertRule(TRule rule) {
    if (InLongRun())
        return;
    rules_.push_back(std::move(rule));
    RulesChanged();
}

void TSession::DeleteRule(std::size_t index) {
    // An index out of range is ignored.
    if (InLongRun() || index >= rules_.size())
        return;
    rules_.erase(rules_.begin() + static_cast<std::ptrdiff_t>(index));
    RulesChanged();
}

void TSession::ClearRules() {
    if (InLongRun())
        return;
    rules_.clear();
    SaveRules();
}

void TSession::SetRuleChecked(std::size_t index, bool checked) {
    // Only the flag changes here. Neither the active rules nor the file see it until the next
    // BuildActiveRules or SaveRules; ApplyRules rebuilds before it runs.
    if (index < rules_.size())
        rules_[index].checked = checked;
}

void TSession::SetAllRulesChecked(bool checked) {
    for (TRule& rule : rules_) rule.checked = checked;
}

void TSession::ReplaceRules(TRuleList rules) {
    if (InLongRun())
        return;
    rules_ = std::move(rules);
    RulesChanged();
}

void TSession::BuildActiveRules() {
    active_.BuildActiveRules(rules_);
}

TImportMatcher TSession::Matcher() const {
    // A copy of the rules in force: the import matches on its reading thread, which a
    // change of the rules meanwhile must not reach.
    auto rules = std::make_shared<const TActiveRules>(active_);
    // The shared pointer keeps the copied rules alive for as long as any copy of the matcher
    // exists.
    return [rules](std::string_view name, std::string_view extension) {
        return rules->MatchesRules(name, extension);
    };
}

// ---- configuration sets ----

std::vector<std::string> TSession::SetNames() const {
    return ListSetNames(folder_);
}

bool TSession::SetExists(const std::string& name) const {
    return norvale::SetExists(folder_, name);
}

void TSession::OpenSet(const std::string& name) {
    const std::string path = SetFilePath(folder_, name);
    if (!FileExists(path))
        return;
    // If this save throws, the function stops before the load, so the current set and rules are
    // untouched.
    SaveRules();
    LoadRulesFrom(path, true);
    defaultSetActive_ = false;
    currentSetFile_ = name + kSetFileExtension;
}

void TSession::BackToDefaultSet() {
    // As with OpenSet: the set that was current keeps its changes.
    SaveRules();
    // When rules.dat is missing, the rules of the set just left stay in memory as the default
    // list.
    if (FileExists(RulesFilePath()))
        LoadRulesFrom(RulesFilePath(), true);
    // The name of the set last opened stays; only which list is current changes.
    defaultSetActive_ = true;
}

void TSession::SaveSetAs(const std::string& name) {
    const std::string path = SetFilePath(folder_, name);
    // The sets folder is created first so the write has a place to go.
    folder_.EnsureSetsFolder();
    SaveRuleList(rules_, path);
}

void TSession::DeleteSet(const std::string& name) {
    DeleteFileOrThrow(SetFilePath(folder_, name));
}

// ---- import and Apply Rules ----

TImportResult TSession::ImportListFile(const std::string& path, const TImportProgress& progress,
                                       const bool* cancel) {
    CleanDataFolder();
    // The matcher is built after the cleanup and carries its own copy of the active rules.
    TListImporter importer(Matcher(), progress, cancel);
    ReadListFile(path, importer);
    return importer.Finish();
}

void TSession::ReplaceDomainLists(TImportResult&& result) {
    norvale::ReplaceDomainLists(lists_, std::move(result));
}

std::size_t TSession::ApplyRules(const std::function<void(std::size_t)>& progress) {
    // The result table lives outside the inner block. The long run and the suspended controls
    // therefore end before the match list is replaced.
    TDomainTable built;
    {
        // The guards are destroyed in reverse order. If ApplyRules throws, they all unwind and
        // kbmMain is never touched.
        const TLongRun run(*this);
        const TControlsSuspended match(lists_.kbmMain);
        const TControlsSuspended full(lists_.kbmMemTable1);
        BuildActiveRules();
        // The match list and mlist.dat keep their content until the run has ended well.
        built = norvale::ApplyRules(lists_.kbmMemTable1, active_, progress);
    }
    // The match list is replaced first and saved only afterwards; both tables are then moved back
    // to their first record.
    lists_.kbmMain.ReplaceContent(std::move(built));
    lists_.SaveMatchList();
    lists_.kbmMain.First();
    lists_.kbmMemTable1.First();
    return lists_.kbmMain.RecordCount();
}

// ---- drafts ----

void TSession::AddDraft(const TDomainRecord& record) {
    lists_.kbmDraft.AppendRecord(record);
    lists_.SaveDraftList();
}

void TSession::DeleteDraft(std::size_t index) {
    TDomainTable& drafts = lists_.kbmDraft;
    // The message counts from 1. For example, index 3 in a list of three drafts reads "No draft 4:
    // the draft list holds 3".
    if (index >= drafts.RecordCount())
        throw ENorvaleError("No draft " + std::to_string(index + 1) + ": the draft list holds " +
                            std::to_string(drafts.RecordCount()));
    drafts.MoveTo(index);
    DeleteCurrentDraft();
}

void TSession::DeleteCurrentDraft() {
    TDomainTable& drafts = lists_.kbmDraft;
    // An empty draft list is left alone, and nothing is written.
    if (drafts.RecordCount() == 0)
        return;
    drafts.Delete();
    // Written at once, so a deleted draft does not come back at the next start.
    lists_.SaveDraftList();
}

void TSession::AddDrafts(const TDomainTable& source,
                         const std::vector<TDomainTable::TRecordId>& ids) {
    if (ids.empty())
        return;
    TDomainTable& drafts = lists_.kbmDraft;
    {
        const TControlsSuspended suspended(drafts);
        // One write for the lot, not one per record.
        auto afterPost = std::move(drafts.AfterPost);
        drafts.AfterPost = nullptr;
        try {
            for (const TDomainTable::TRecordId id : ids) drafts.AppendRecord(source.RecordOf(id));
        } catch (...) {
            drafts.AfterPost = std::move(afterPost);
            throw;
        }
        drafts.AfterPost = std::move(afterPost);
    }
    lists_.SaveDraftList();
}

void TSession::DeleteDrafts(const std::vector<TDomainTable::TRecordId>& ids) {
    TDomainTable& drafts = lists_.kbmDraft;
    bool deleted = false;
    {
        const TControlsSuspended suspended(drafts);
        for (const TDomainTable::TRecordId id : ids) {
            // The row is looked up by id each time, because every deletion shifts the rows after
            // it.
            const std::size_t row = drafts.RowOfRecord(id);
            if (row == TDomainTable::npos)
                continue;
            drafts.MoveTo(row);
            drafts.Delete();
            deleted = true;
        }
    }
    // The file is written only if at least one draft was actually removed.
    if (deleted)
        lists_.SaveDraftList();
}

// ---- export ----

std::string TSession::ExportText(TListTab list, const TExportOptions& options) {
    return norvale::ExportText(lists_.ForTab(list), options);
}

void TSession::WriteExport(TListTab list, const TExportOptions& options,
                           const std::function<void(std::string_view)>& write) {
    WriteExportLines(lists_.ForTab(list), options, write);
}

void TSession::ExportToFile(TListTab list, const TExportOptions& options, const std::string& path) {
    norvale::ExportToFile(lists_.ForTab(list), options, path);
}

// ---- long runs ----

TSession::TLongRun::TLongRun(TSession& session) : session_(session) {
    // The post-increment notifies only on the step from 0 to 1. A nested run going from 1 to 2
    // stays silent.
    if (session_.longRuns_++ == 0 && session_.LongRunChanged)
        session_.LongRunChanged(true);
}

TSession::TLongRun::~TLongRun() {
    // Only the step from 1 back to 0 reports the end of the runs.
    if (--session_.longRuns_ == 0 && session_.LongRunChanged)
        session_.LongRunChanged(false);
}

}  // namespace norvale
