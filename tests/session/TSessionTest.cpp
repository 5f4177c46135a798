// The session's operations without any window: what each one leaves in memory and on
// disk, and that a failing step leaves both as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "domains/TDomainListFile.h"
#include "rules/TRuleBuilder.h"
#include "rules/TRuleListFile.h"
#include "session/TSession.h"
#include "support/TTempDir.h"
#include "update/TImportCommit.h"
#include "util/ENorvaleError.h"

namespace norvale {
namespace {

using test::TTempDir;

// A rule that matches names containing keyword, built the same way the rule editor builds it.
TRule KeywordRule(const std::string& keyword) {
    TRuleEditorValues values;
    values.keyword = keyword;
    return BuildRule(values);
}

// A rule whose length cell holds no number: the matcher raises on the first name the
// rest of the rule accepts.
TRule BrokenLengthRule() {
    // Only the length field is set, so nothing else in the rule turns a name away before the
    // length check.
    TRuleEditorValues values;
    values.length = TLengthChoice::Exactly;
    values.lengthText = "x";
    return BuildRule(values);
}

// Names in row order, which the tests compare with the expected order.
std::vector<std::string> Names(TDomainTable& table) {
    std::vector<std::string> names;
    for (std::size_t row = 0; row < table.RecordCount(); ++row)
        names.emplace_back(table.TextOf(table.RecordAtRow(row), TDomainField::Domain));
    return names;
}

// Reads the list file into a fresh table that is opened first, so the names come only from the
// file.
std::vector<std::string> NamesInFile(const std::string& path) {
    TDomainTable table;
    table.Open();
    TDomainListFile::Load(table, path);
    return Names(table);
}

// Each test gets its own temporary folder; Paths points the session at a data folder and a
// settings file inside it.
class SessionTest : public ::testing::Test {
protected:
    TTempDir dir;
    TSessionPaths Paths() const { return {dir.File("data"), dir.File("registry.reg")}; }
    std::string DataFile(const std::string& name) const { return dir.File("data/" + name); }

    // A session over a data folder whose full list holds these names (all .com).
    std::unique_ptr<TSession> WithFullList(const std::vector<std::string>& names) {
        // Returned by unique_ptr so a test can destroy the session early, as the killed-commit
        // test does before it opens a second one.
        auto session = std::make_unique<TSession>(Paths());
        session->Folder().EnsureDataFolder();
        std::string text;
        // Each name gets ".com" and a date; the tables hold the name without ".com", as Names
        // shows.
        for (const std::string& n : names) text += n + ".com,12/31/2026\r\n";
        dir.Write("list.txt", text);
        session->ReplaceDomainLists(session->ImportListFile(dir.File("list.txt")));
        return session;
    }
};

TEST_F(SessionTest, ImportBuildsBothListsWithTheCheckedRulesAndSavesThem) {
    TSession session(Paths());
    session.Folder().EnsureDataFolder();
    session.InsertRule(KeywordRule("shop"));
    dir.Write("list.txt",
              "myshop.com,12/31/2026\r\nother.net,12/31/2026\r\nshopnow.org,1/1/2027\r\n");

    // The import builds both lists but does not install them; the next line checks that the full
    // list is still empty.
    TImportResult built = session.ImportListFile(dir.File("list.txt"));
    EXPECT_EQ(session.kbmMemTable1().RecordCount(), 0u) << "nothing is replaced before the commit";
    session.ReplaceDomainLists(std::move(built));

    EXPECT_EQ(Names(session.kbmMemTable1()),
              (std::vector<std::string>{"myshop", "other", "shopnow"}));
    // Only names containing "shop" reach the match list: myshop and shopnow, but not other.
    EXPECT_EQ(Names(session.kbmMain()), (std::vector<std::string>{"myshop", "shopnow"}));
    EXPECT_EQ(NamesInFile(DataFile("dlist.dat")), Names(session.kbmMemTable1()));
    EXPECT_EQ(NamesInFile(DataFile("mlist.dat")), Names(session.kbmMain()));
}

// Files that are no list leave both lists, in memory and on disk, exactly as they were;
// a list with a few bad lines imports without them.
TEST_F(SessionTest, AnImportOfSomethingElseIsRefusedAndChangesNothing) {
    // A fixed seed of 7 gives the same 65536 random bytes on every run.
    std::mt19937 random(7);
    std::string noise(1 << 16, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    const std::string good = "myshop.com,12/31/2026\r\nother.net,12/31/2026\r\n";
    const struct {
        const char* file;
        std::string text;
        std::string refusal;  // empty: imported
        std::vector<std::string> full;
        std::size_t skipped;
    } cases[] = {
        {"random.zip", noise, "does not look like a deleting-domains list: ", {}, 0},
        {"empty.txt", "", "does not look like a deleting-domains list: it is empty.", {}, 0},
        {"garbage.txt",
         "not a domain line\r\n\r\nnor this one\r\n",
         "does not look like a deleting-domains list: 2 of 2 lines are not domain lines.",
         {},
         0},
        {"control.txt",
         "a\x01.com,1\r\nb\x1B.com,2\r\nc.com,3\r\n",
         "does not look like a deleting-domains list: 2 of 3 lines are not domain lines.",
         {},
         0},
        {"nocomma.txt",
         "a.com\nb.com\nc.com\n",
         "does not look like a deleting-domains list: 3 of 3 lines are not domain lines.",
         {},
         0},
        {"half.txt", good + "junk\r\n\x7F,\r\n", "", {"myshop", "other"}, 2},
        {"one.txt", "single.org,1", "", {"single"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts with old and oldshop and an applied shop rule, so the match list holds
        // oldshop on disk and in memory.
        auto session = WithFullList({"old", "oldshop"});
        session->InsertRule(KeywordRule("shop"));
        session->ApplyRules();
        const std::string fullBefore = dir.Read("data/dlist.dat");
        const std::string matchBefore = dir.Read("data/mlist.dat");
        dir.Write(c.file, c.text);
        try {
            TImportResult built = session->ImportListFile(dir.File(c.file));
            EXPECT_EQ(built.skipped, c.skipped);
            session->ReplaceDomainLists(std::move(built));
            // Reaching this point with a refusal expected means the file was imported when it
            // should not have been.
            EXPECT_EQ(c.refusal, "") << "imported";
            EXPECT_EQ(Names(session->kbmMemTable1()), c.full);
            EXPECT_NE(dir.Read("data/dlist.dat"), fullBefore);
        } catch (const ENotADomainList& e) {
            ASSERT_NE(c.refusal, "") << e.what();
            const std::string message = e.what();
            // Everything before " does" must be the quoted path of the file that was refused.
            EXPECT_EQ(message.substr(0, message.find(" does")),
                      "The file \"" + dir.File(c.file) + "\"");
            EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
            EXPECT_EQ(Names(session->kbmMemTable1()), (std::vector<std::string>{"old", "oldshop"}));
            EXPECT_EQ(Names(session->kbmMain()), (std::vector<std::string>{"oldshop"}));
            EXPECT_EQ(dir.Read("data/dlist.dat"), fullBefore);
            EXPECT_EQ(dir.Read("data/mlist.dat"), matchBefore);
        }
    }
}

TEST_F(SessionTest, ApplyRulesRebuildsTheMatchListAndSavesIt) {
    auto session = WithFullList({"alpha", "shopping", "beta", "eshop"});
    // The list was imported with no rules, so the match list starts out empty.
    EXPECT_EQ(session->kbmMain().RecordCount(), 0u);
    session->InsertRule(KeywordRule("shop"));
    // The full list did not change: its file is not written again (a planted byte stays).
    dir.Write("data/dlist.dat", "planted");

    std::vector<bool> runs;
    session->LongRunChanged = [&](bool running) { runs.push_back(running); };
    // ApplyRules returns the number of names matched: shopping and eshop, 2.
    EXPECT_EQ(session->ApplyRules(), 2u);
    EXPECT_EQ(dir.Read("data/dlist.dat"), "planted");
    // LongRunChanged is called once when the run begins and once when it ends.
    EXPECT_EQ(runs, (std::vector<bool>{true, false}));
    EXPECT_EQ(Names(session->kbmMain()), (std::vector<std::string>{"shopping", "eshop"}));
    EXPECT_EQ(NamesInFile(DataFile("mlist.dat")), Names(session->kbmMain()));
}

TEST_F(SessionTest, AFailingRuleEndsTheRunAndKeepsTheMatchListInMemoryAndOnDisk) {
    auto session = WithFullList({"alpha", "shopping"});
    session->InsertRule(KeywordRule("shop"));
    session->ApplyRules();
    const std::string before = dir.Read("data/mlist.dat");

    session->InsertRule(BrokenLengthRule());
    std::vector<bool> runs;
    session->LongRunChanged = [&](bool running) { runs.push_back(running); };
    // The broken rule throws partway through matching.
    EXPECT_THROW(session->ApplyRules(), ENorvaleError);

    EXPECT_FALSE(session->InLongRun());
    EXPECT_EQ(runs, (std::vector<bool>{true, false}));
    // After the failure the session is out of its long run, the match table's controls are enabled
    // again, and its records and file are as they were.
    EXPECT_FALSE(session->kbmMain().ControlsDisabled());
    EXPECT_EQ(Names(session->kbmMain()), (std::vector<std::string>{"shopping"}));
    EXPECT_EQ(dir.Read("data/mlist.dat"), before);
}

TEST_F(SessionTest, RulesDoNotChangeDuringALongRun) {
    TSession session(Paths());
    session.Folder().EnsureDataFolder();
    session.InsertRule(KeywordRule("a"));
    {
        // Long runs nest: the inner one ending leaves the outer one still running, and the session
        // checks this next.
        const TSession::TLongRun outer(session);
        { const TSession::TLongRun inner(session); }
        EXPECT_TRUE(session.InLongRun()) << "runs nest";
        session.InsertRule(KeywordRule("b"));
        session.DeleteRule(0);
        session.ClearRules();
        // Inserting, deleting and clearing during the run leave the single rule in place.
        EXPECT_EQ(session.Rules().size(), 1u);
    }
    EXPECT_FALSE(session.InLongRun());
    session.InsertRule(KeywordRule("b"));
    // Once the run ends, an insert is saved at once: the file holds a and b.
    EXPECT_EQ(LoadRuleList(session.RulesFilePath()).rules.size(), 2u);
}

TEST_F(SessionTest, SetsOpenSaveAndDeleteKeepingTheRuleListThatGivesWay) {
    TSession session(Paths());
    session.Folder().EnsureDataFolder();
    session.InsertRule(KeywordRule("default"));
    // Saving a copy keeps the default set current, as the next lines check.
    session.SaveSetAs("Mine");
    EXPECT_TRUE(session.DefaultSetActive()) << "saving a copy keeps the current set";
    EXPECT_EQ(session.RuleSetTitle(), "Default rules");
    EXPECT_EQ(session.SetNames(), std::vector<std::string>{"Mine"});

    session.SetRuleChecked(0, false);  // a check mark, not yet saved
    session.OpenSet("Mine");
    EXPECT_FALSE(session.DefaultSetActive());
    EXPECT_EQ(session.CurrentSetFile(), "Mine.set");
    EXPECT_EQ(session.RuleSetTitle(), "Mine");
    // Opening Mine first saved the default rules, together with the check mark cleared just
    // before.
    EXPECT_FALSE(LoadRuleList(session.RulesFilePath()).rules.at(0).checked)
        << "the rule list that gave way was saved first";
    ASSERT_EQ(session.Rules().size(), 1u);
    // Mine was saved before the check mark was cleared, so its rule is still checked.
    EXPECT_TRUE(session.Rules()[0].checked);

    session.InsertRule(KeywordRule("inset"));
    // While Mine is open, an insert is saved to Mine.set.
    EXPECT_EQ(LoadRuleList(dir.File("data/sets/Mine.set")).rules.size(), 2u);
    session.BackToDefaultSet();
    EXPECT_TRUE(session.DefaultSetActive());
    EXPECT_EQ(session.RuleSetTitle(), "Default rules");
    // Going back loads the default rules again: one rule, without the rule added to Mine.
    EXPECT_EQ(session.Rules().size(), 1u);

    session.DeleteSet("Mine");
    EXPECT_TRUE(session.SetNames().empty());
    EXPECT_THROW(session.UseSet("Mine"), ENorvaleError);
    EXPECT_THROW(session.SaveSetAs("a/b"), ENorvaleError) << "a name never leaves the sets folder";
}

TEST_F(SessionTest, DraftsAreWrittenAtOnce) {
    TSession session(Paths());
    session.Folder().EnsureDataFolder();
    session.AddDraft({"first", "com", "", 5});
    session.AddDraft({"second", "net", "1/1/2027", 6});
    EXPECT_EQ(NamesInFile(DataFile("draft.dat")), (std::vector<std::string>{"first", "second"}));

    session.DeleteDraft(0);
    EXPECT_EQ(NamesInFile(DataFile("draft.dat")), std::vector<std::string>{"second"});
    // Only one draft is left, so index 1 is out of range and throws.
    EXPECT_THROW(session.DeleteDraft(1), ENorvaleError);

    // A second session reads draft.dat, showing the deletion was written to disk.
    TSession next(Paths());
    next.LoadList(kTabDrafts);
    EXPECT_EQ(Names(next.kbmDraft()), std::vector<std::string>{"second"});
}

// A grid's selection: the records in the order given, one notice to the bound views,
// draft.dat written with all of them; later single posts are still written.
TEST_F(SessionTest, SeveralDraftsAreAddedAndDeletedAtOnce) {
    auto session = WithFullList({"alpha", "bravo", "charlie", "delta"});
    struct TCounter : ITableObserver {
        int changes = 0;
        void TableDataChanged(TDomainTable&) override { ++changes; }
        void TableCursorMoved(TDomainTable&) override {}
    } counter;
    session->kbmDraft().AddObserver(&counter);
    TDomainTable& full = session->kbmMemTable1();
    // Rows 3, 0 and 2 of the full list become drafts in that order: delta, alpha, charlie.
    session->AddDrafts(full, {3, 0, 2});
    // All three records cause a single change notice.
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(NamesInFile(DataFile("draft.dat")),
              (std::vector<std::string>{"delta", "alpha", "charlie"}));
    session->AddDraft({"echo", "com", "", 4});
    EXPECT_EQ(NamesInFile(DataFile("draft.dat")).size(), 4u);

    const TDomainTable& drafts = session->kbmDraft();
    // Rows 0 and 3 are delta and echo, the first and last drafts.
    const auto deleted =
        std::vector<TDomainTable::TRecordId>{drafts.RecordAtRow(0), drafts.RecordAtRow(3)};
    counter.changes = 0;
    session->DeleteDrafts(deleted);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(NamesInFile(DataFile("draft.dat")), (std::vector<std::string>{"alpha", "charlie"}));
    // The same ids no longer name any draft, so nothing more is removed.
    session->DeleteDrafts(deleted);  // gone already: nothing more goes
    EXPECT_EQ(Names(session->kbmDraft()), (std::vector<std::string>{"alpha", "charlie"}));
    // The observer is removed before counter goes out of scope at the end of the test.
    session->kbmDraft().RemoveObserver(&counter);
}

TEST_F(SessionTest, ExportsTheListItIsAskedFor) {
    auto session = WithFullList({"alpha", "beta"});
    // Only the name column is exported, with ".com" kept and each line ending in CRLF.
    EXPECT_EQ(session->ExportText(kTabFull, {.Columns = {kNameColumn}, .Delimiter = ','}),
              "alpha.com\r\nbeta.com\r\n");
    // The match list is empty because no rule was added, so the export is empty.
    EXPECT_EQ(session->ExportText(kTabMatch, {}), "");
}

TEST_F(SessionTest, LoadingTheListsSettlesAKilledCommitAndRemovesOnlyOurLeftovers) {
    auto before = WithFullList({"old"});
    {
        // A commit killed after its first rename: the new full list beside the old
        // match list, until the next load completes it.
        dir.Write("new.txt", "new1.com,1\r\nnew2.com,1\r\n");
        before->InsertRule(KeywordRule("new"));
        TImportResult built = before->ImportListFile(dir.File("new.txt"));
        // The callback lets each step continue except FullListPlaced, which cuts the commit as the
        // comment above describes.
        CommitListFiles(before->Folder(), built.full, built.match,
                        [](TCommitStep step) { return step != TCommitStep::FullListPlaced; });
    }
    // The first session is destroyed before a second one opens the same folder.
    before.reset();
    // Of these four files, only the two whose names start with a dot and contain ".norvale-tmp-"
    // are removed; the other two are kept, as the expected list below shows.
    dir.Write("data/.rules.dat.norvale-tmp-abcd1234", "half");
    dir.Write("data/sets/.x.set.norvale-tmp-abcd1234", "half");
    dir.Write("data/rules.dat.norvale-tmp-abcd1234", "the user's");
    dir.Write("data/sets/.x.set.tmp-abcd1234", "the user's");

    TSession session(Paths());
    // LoadDomainLists returns nothing to report here.
    EXPECT_TRUE(session.LoadDomainLists().empty());
    EXPECT_EQ(Names(session.kbmMemTable1()), (std::vector<std::string>{"new1", "new2"}));
    // The new list matches the rule "new" in both names, so the settled commit gives a match list
    // of new1 and new2.
    EXPECT_EQ(Names(session.kbmMain()), (std::vector<std::string>{"new1", "new2"}));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.File("data")))
        left.push_back(e.path().string().substr(dir.File("data/").size()));
    std::sort(left.begin(), left.end());
    // The directory walk lists entries in no fixed order, so they are sorted before the
    // comparison; "sets" appears as a folder entry.
    EXPECT_EQ(left, (std::vector<std::string>{"dlist.dat", "mlist.dat", "rules.dat",
                                              "rules.dat.norvale-tmp-abcd1234", "sets",
                                              "sets/.x.set.tmp-abcd1234"}));
}

}  // namespace
}  // namespace norvale
