#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "availability/TAvailabilityBook.h"
#include "domains/TDataFolder.h"
#include "domains/TDomainLists.h"
#include "insight/TUserWordsFile.h"
#include "output/TExportLines.h"
#include "rules/TActiveRules.h"
#include "rules/TRule.h"
#include "update/TListImport.h"
#include "util/TSettingsStore.h"

namespace norvale {

// Where a session keeps its state; empty: the user's own folders.
struct TSessionPaths {
    std::string dataFolder;
    std::string settingsFile;
};

// The state of one run of the program and the operations on it, shared by the desktop
// program and norvale-cli so the two cannot drift apart: the data folder, the settings
// store, the three lists, the rule list with the set it belongs to, the active rules and
// the long-run state. Windows show this state and call these operations; they keep
// none of it themselves.
class TSession {
public:
    // damagedSettings: what the store does with a settings file it cannot read.
    explicit TSession(const TSessionPaths& paths = {},
                      TDamagedSettings damagedSettings = TDamagedSettings::KeepAside);
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    const TDataFolder& Folder() const { return folder_; }
    std::string DataFolder() const { return folder_.DataFolder(); }
    // Opened on first use: a command that never needs the settings never reads them.
    TSettingsStore& Store();
    // The data folder's lock, for a process that writes; raises "Norvale is already
    // running." while another holds it. Held until the session ends. Once held, the
    // folder and the program's files in it are made the user's alone.
    void LockDataFolder();
    // Takes the access of other users from the data folder and the program's files in
    // it, left open by an older version or by hand (TDataFolder::RestrictToOwner).
    void RestrictDataFolderToOwner() const;

    // What a killed run left in the data folder: an unfinished commit of the lists is
    // completed or undone, and the temporary files of dead writers (in the data folder
    // and the sets folder only, named as ours) are removed. Raises EFileError when the
    // commit can be settled neither way. Only for a process that holds the data
    // folder's lock.
    void CleanDataFolder();

    // ---- the lists ----
    TDomainLists& Lists() { return lists_; }
    TDomainTable& kbmMain() { return lists_.kbmMain; }            // the match list
    TDomainTable& kbmMemTable1() { return lists_.kbmMemTable1; }  // the full list
    TDomainTable& kbmDraft() { return lists_.kbmDraft; }          // the drafts
    // All three lists, each guarded on its own (see TDomainLists::LoadDomainLists),
    // after CleanDataFolder; the messages of those that did not load. For a process
    // that holds the data folder's lock.
    std::vector<std::string> LoadDomainLists();
    // The same in steps, for a window that shows before a list of millions is read:
    // SettleDataFolder on the session's thread (CleanDataFolder; its message, if any),
    // then ReadDomainLists on any thread (it touches no list of the session), then
    // AdoptDomainLists back on the session's thread.
    std::string SettleDataFolder();
    TDomainLists::TReadLists ReadDomainLists() const { return lists_.ReadDomainLists(); }
    std::vector<std::string> AdoptDomainLists(TDomainLists::TReadLists&& read) {
        return lists_.AdoptDomainLists(std::move(read));
    }
    // One list only, for a command that needs no other: a missing file is an empty
    // list, and a damaged one is reported but left where it is (moving it aside is the
    // desktop program's start-up decision).
    void LoadList(TListTab list);

    // ---- the rule list and its set ----
    const TRuleList& Rules() const { return rules_; }
    bool DefaultSetActive() const { return defaultSetActive_; }
    // "NAME.set" of the set last opened; kept when the default set is current again.
    const std::string& CurrentSetFile() const { return currentSetFile_; }
    // What the window calls the rule list in use: "Default rules" or the set's name.
    std::string RuleSetTitle() const;
    std::string RulesFilePath() const;
    std::string CurrentRuleListPath() const;  // rules.dat or the open set's file

    // The current rule list from its file, for a command that runs unattended: a
    // missing file is an empty list; a damaged one is refused (EDamagedRuleList naming
    // it), left exactly where and as it is, and the rule list stays as it was. Taking
    // part of it would quietly match with fewer rules than the user keeps.
    void LoadRules();
    // rules.dat, when there is one, as the rule list of the default set. An unreadable
    // or refused file is moved aside before the error travels on, so the next save
    // cannot destroy it; a damaged one loads what it can.
    void LoadDefaultRules();
    // The set NAME as the current rule list without saving the one before (a command
    // that works on a set); raises "No configuration set NAME" when there is none, and
    // refuses a damaged set as LoadRules does.
    void UseSet(const std::string& name);
    void SaveRules();  // to CurrentRuleListPath()

    // Rule edits; each rebuilds the active rules, and all but the check marks save.
    // During a long run they change nothing: the run is reading the rules.
    void InsertRule(TRule rule);
    void DeleteRule(std::size_t index);
    void ClearRules();
    // Check marks are kept in memory until the next save, as the rule list's boxes are.
    void SetRuleChecked(std::size_t index, bool checked);
    void SetAllRulesChecked(bool checked);
    void ReplaceRules(TRuleList rules);

    const TActiveRules& ActiveRules() const { return active_; }
    void BuildActiveRules();
    // The active rules as the import's matcher.
    TImportMatcher Matcher() const;

    // ---- configuration sets ----
    std::vector<std::string> SetNames() const;
    bool SetExists(const std::string& name) const;
    // Makes the set NAME current; the rule list that gives way is saved first, so its
    // check-mark changes are kept. If that save fails, nothing changes. A set that is
    // not there (deleted meanwhile) changes nothing.
    void OpenSet(const std::string& name);
    void BackToDefaultSet();
    // A copy of the rule list as set NAME; the current set stays current.
    void SaveSetAs(const std::string& name);
    void DeleteSet(const std::string& name);

    // ---- import and Apply Rules ----
    // Builds the new lists from a list file (a zip holding the list, or its text) aside,
    // after CleanDataFolder; nothing is replaced yet.
    TImportResult ImportListFile(const std::string& path, const TImportProgress& progress = {},
                                 const bool* cancel = nullptr);
    // Files first, then the tables (see ReplaceDomainLists); a cancelled result changes
    // nothing.
    void ReplaceDomainLists(TImportResult&& result);
    // Rebuilds the match list from the full list with the checked rules and saves both
    // lists; progress as ApplyRules gives it. The match list keeps its content when a
    // rule fails. Returns the number of matches.
    std::size_t ApplyRules(const std::function<void(std::size_t)>& progress = {});

    // ---- drafts ----
    void AddDraft(const TDomainRecord& record);
    // Draft index (0-based, in the order of addition as the table yields it) goes and
    // draft.dat is written at once.
    void DeleteDraft(std::size_t index);
    void DeleteCurrentDraft();
    // Several drafts at once, with one write of draft.dat: the records of source in the
    // order given, and the drafts given by their ids (ids no longer there are skipped).
    void AddDrafts(const TDomainTable& source, const std::vector<TDomainTable::TRecordId>& ids);
    void DeleteDrafts(const std::vector<TDomainTable::TRecordId>& ids);

    // ---- export ----
    // The export lines of what the list yields, in its order and through its filter.
    std::string ExportText(TListTab list, const TExportOptions& options);
    void WriteExport(TListTab list, const TExportOptions& options,
                     const std::function<void(std::string_view)>& write);
    // Written atomically: a failed export leaves any file that was there as it was.
    void ExportToFile(TListTab list, const TExportOptions& options, const std::string& path);

    // ---- name insight ----
    // The user's words (words.txt in the data folder) into the program's dictionary
    // when the file changed since the last call; the lists then sort and filter again
    // and their views redraw. True when the words changed.
    bool RefreshUserWords();
    const std::string& UserWordsPath() const { return userWords_.Path(); }

    // ---- availability ----
    // The kept results of the availability checks of this data folder, read on first
    // use into the book the grids' Availability column shows.
    TAvailabilityBook& Availability();
    // Results were recorded: the lists sort and filter again and their views redraw.
    void AvailabilityChanged();

    // ---- long runs ----
    // While a long run (an update, an import, Apply Rules) works on the lists, the rules
    // must not change and every command that reads or changes the lists or the rules is
    // disabled. Runs nest; the listener hears the first begin and the last end.
    class TLongRun {
    public:
        explicit TLongRun(TSession& session);
        ~TLongRun();
        TLongRun(const TLongRun&) = delete;
        TLongRun& operator=(const TLongRun&) = delete;

    private:
        TSession& session_;
    };
    bool InLongRun() const { return longRuns_ > 0; }
    std::function<void(bool running)> LongRunChanged;

private:
    // keepAside: a damaged file loads what it can and its original is moved aside (the
    // desktop program); otherwise it is refused and stays.
    void LoadRulesFrom(const std::string& path, bool keepAside);
    void RulesChanged();

    TDataFolder folder_;
    std::string settingsFile_;
    TDamagedSettings damagedSettings_;
    std::unique_ptr<TSettingsStore> store_;
    std::unique_ptr<TDataFolderLock> lock_;
    TDomainLists lists_;
    TRuleList rules_;
    bool defaultSetActive_ = true;
    std::string currentSetFile_;
    TActiveRules active_;
    TUserWordsFile userWords_;
    int longRuns_ = 0;
};

}  // namespace norvale
