// The configuration-set commands on the main window and the two set dialogs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/TRulesController.h"
#include "app/TSetsController.h"
#include "app/mainU.h"
#include "rules/TRuleCells.h"
#include "rules/TRuleListFile.h"
#include "sets/ui/deleteU.h"
#include "sets/ui/saveU.h"
#include "support/TTempDir.h"
#include "support/qt/TModalDriver.h"
#include "support/qt/TScriptedPrompts.h"
#include "support/qt/TWindowParts.h"
#include "util/ENorvaleError.h"
#include "util/TFileIO.h"

namespace norvale {

// Drives the main window's set commands through its pop-up and File menu actions, answering the
// Open/Delete dialog and the Save dialog with WhenModal callbacks and recording every message box
// through a scripted prompts scope. Each test starts with rules.dat holding the defaults and two
// set files, first and second, in an isolated home, and only then builds the window. Tests check
// the session (current rules, whether the default set is active, the current set file) and the
// files on disk: rules.dat is written before a set opens, and a set that gives way writes its
// check marks back. PrintTo lets gtest print a rule as a check box, its caption and its cells when
// a comparison fails.
void PrintTo(const TRule& rule, std::ostream* os) {
    const TRuleCells cells = CellsOf(rule);
    *os << (rule.checked ? "[x] " : "[ ] ") << cells.caption;
    for (const std::string& cell : cells.subItems) *os << "|" << cell;
}

namespace {

using test::FindPart;
using test::Part;

using test::TIsolatedHome;
using test::TScriptedPromptsScope;
using test::WhenModal;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Caption is the keyword wrapped in stars, with one fixed row of fourteen sub-cells, so rules
// differ only in keyword and check mark.
TRule Rule(const std::string& keyword, bool checked) {
    return RuleFromCells({"*" + keyword + "*",
                          {"", "No", "No", "*", "Yes", "Yes", "Yes", "Yes", "Yes", "Yes", "Yes",
                           "Yes", "Yes", "Yes"}},
                         checked);
}

// Texts are taken in row order so a list can be matched with ElementsAre.
std::vector<std::string> Items(const QListWidget* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
    return items;
}

class TSetsWindowTest : public ::testing::Test {
protected:
    TIsolatedHome home;
    // Messages are recorded as "kind: text" in shown, and confirm boxes are answered from
    // confirmAnswers; members are destroyed in reverse order, so main goes before prompts, folder
    // and home.
    TScriptedPromptsScope prompts;
    TDataFolder folder{home.DataFolder()};
    // Built in SetUp only after the files are written; the check that follows shows it has already
    // loaded rules.dat.
    std::unique_ptr<TfrmMain> main;

    const TRuleList defaults{Rule("alpha", true), Rule("beta", false)};
    const TRuleList first{Rule("first", true)};
    // Two rules with the same keyword and opposite marks, so both order and check marks count in
    // comparisons.
    const TRuleList second{Rule("second", false), Rule("second", true)};

    void SetUp() override {
        folder.EnsureDataFolder();
        folder.EnsureSetsFolder();
        SaveRuleList(defaults, RulesFile());
        SaveRuleList(first, SetFile("first"));
        SaveRuleList(second, SetFile("second"));
        main = std::make_unique<TfrmMain>(TMainOptions{home.DataFolder(), home.SettingsFile()});
        ASSERT_EQ(main->Session().Rules(), defaults);
    }

    std::string RulesFile() const { return folder.FilePath("rules.dat"); }
    std::string SetFile(const std::string& name) const {
        return folder.SetsFolder() + name + ".set";
    }
    static TRuleList Stored(const std::string& path) { return LoadRuleList(path, false).rules; }

    // The callback is registered before the action is triggered, because the trigger returns only
    // after the dialog has been handled.
    void OpenThroughDialog(const std::string& name) {
        WhenModal<TfrmDelete>([name](TfrmDelete* dialog) {
            const auto found =
                dialog->LBopen->findItems(QString::fromStdString(name), Qt::MatchExactly);
            // An ASSERT inside the lambda returns only from the lambda, so the click below is
            // skipped when the name is not found exactly once.
            ASSERT_EQ(found.size(), 1);
            dialog->LBopen->setCurrentItem(found.front());
            dialog->bOpen->click();
        });
        Part<QAction>(*main, "OpenSet1")->trigger();
    }

    void SaveThroughDialog(const QString& name) {
        WhenModal<TfrmSave>([name](TfrmSave* dialog) {
            EXPECT_TRUE(dialog->edName->text().isEmpty()) << "the name box starts empty";
            QTest::keyClicks(dialog->edName, name);
            dialog->bSave->click();
        });
        Part<QAction>(*main, "SaveSet1")->trigger();
    }

    // As the user reaches it: the pop-up opens, then the item is chosen.
    void BackToDefault() {
        // The pop-up is shown first because the enabled state of the item is refreshed when the
        // menu is about to show.
        ASSERT_TRUE(BackToDefaultEnabled());
        Part<QAction>(*main, "BacktoDefaultSet1")->trigger();
    }

    bool BackToDefaultEnabled() {
        // Emitting aboutToShow stands in for opening the menu, which is what updates the item's
        // enabled state.
        emit Part<QMenu>(*main, "PopupMenu1")->aboutToShow();
        return Part<QAction>(*main, "BacktoDefaultSet1")->isEnabled();
    }
};

TEST_F(TSetsWindowTest, PopupMenuCarriesTheSetItemsAfterTheRuleItems) {
    QStringList captions;
    // Ampersands mark keyboard accelerators in Qt texts, so they are removed before comparing;
    // separators become "-".
    for (const QAction* a : Part<QMenu>(*main, "PopupMenu1")->actions())
        captions << (a->isSeparator() ? "-" : QString(a->text()).remove(QLatin1Char('&')));
    // Only the last six entries are checked, so the rule items in front of them may change without
    // breaking this test.
    EXPECT_EQ(captions.mid(captions.size() - 6),
              QStringList({"-", "Open Set", "Save Set", "Delete Set", "-", "Back to Default Set"}));
}

TEST_F(TSetsWindowTest, TheRuleStripNamesTheSetInUseAndTheFileMenuGoesBack) {
    QLabel* label = Part<QLabel>(*main, "lblRuleSet");
    QAction* back = Part<QAction>(*main, "BacktoDefaultSet2");
    // The File menu refreshes its own BacktoDefaultSet2 item on aboutToShow, as the pop-up does
    // for its item.
    const auto fileMenuShown = [this] { emit Part<QMenu>(*main, "File1")->aboutToShow(); };
    EXPECT_EQ(label->text().toStdString(), "Default rules");
    fileMenuShown();
    EXPECT_FALSE(back->isEnabled());
    OpenThroughDialog("second");
    EXPECT_EQ(label->text().toStdString(), "second");
    fileMenuShown();
    ASSERT_TRUE(back->isEnabled());
    back->trigger();
    EXPECT_EQ(label->text().toStdString(), "Default rules");
    EXPECT_EQ(main->Session().Rules(), defaults);
    // Going back disables the item at once, without the menu being shown again.
    EXPECT_FALSE(back->isEnabled());
}

TEST_F(TSetsWindowTest, SaveWritesACopyAndKeepsTheCurrentSet) {
    SaveThroughDialog("mine");
    EXPECT_EQ(Stored(SetFile("mine")), defaults);
    EXPECT_TRUE(main->Session().DefaultSetActive());
    // The name is new, so no question or error is shown.
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("|").toStdString();

    // Edits after the save still go to the rules file, not to the copy.
    main->Session().ReplaceRules(first);
    main->Rules().ShowRules();
    // SaveRules writes to the current rule list path, which is still rules.dat because the copy
    // was never made current.
    main->Session().SaveRules();
    EXPECT_EQ(Stored(RulesFile()), first);
    EXPECT_EQ(Stored(SetFile("mine")), defaults);
}

TEST_F(TSetsWindowTest, SavingUnderAnExistingNameAsksFirst) {
    main->Session().ReplaceRules(second);
    main->Rules().ShowRules();
    // Answers the overwrite question with No.
    prompts->confirmAnswers = {false};
    SaveThroughDialog("first");
    // The full prompt text is matched, wording included.
    EXPECT_THAT(prompts->shown,
                ElementsAre("confirm: That name already exist. Do you want to overwrite?"));
    EXPECT_EQ(Stored(SetFile("first")), first) << "No leaves the old file";

    prompts->confirmAnswers = {true};
    SaveThroughDialog("first");
    EXPECT_EQ(Stored(SetFile("first")), second);
}

TEST_F(TSetsWindowTest, ANameTheFileSystemRefusesIsReportedWithTheFile) {
    // Three hundred characters plus ".set" go past the usual 255-byte limit on a file name, so
    // creating the file fails.
    const std::string tooLong(300, 'n');
    SaveThroughDialog(QString::fromStdString(tooLong));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_THAT(prompts->shown.front().toStdString(),
                HasSubstr("error: Cannot create file \"" + SetFile(tooLong) + "\""));
    EXPECT_TRUE(main->Session().DefaultSetActive());
    // A failed save leaves the session on the default set and rules.dat as it was.
    EXPECT_EQ(Stored(RulesFile()), defaults);
}

TEST_F(TSetsWindowTest, SaveDialogFiltersKeysAndRefusesBadNames) {
    TfrmSave& dialog = *&main->Sets().SaveDialog();
    dialog.show();
    QTest::keyClicks(dialog.edName, "a\"b*c/d:e<f>g?h\\i|j k");
    EXPECT_EQ(dialog.edName->text(), "abcdefghij k");

    // Enter only moves to Save.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::keyClick(dialog.edName, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.bSave);
    EXPECT_EQ(accepted.count(), 0);

    // Blank or empty names give "Enter name!", a name with a separator gives "cannot contain", and
    // ".." alone gives "cannot be".
    const struct {
        QString text;
        const char* message;
    } refused[] = {{"   ", "Enter name!"},
                   {"", "Enter name!"},
                   {"pasted/../x", "cannot contain"},
                   {"..", "cannot be"}};
    for (const auto& c : refused) {
        prompts->shown.clear();
        dialog.edName->setText(c.text);  // pasted: no key filter saw it
        // The Save handler is called directly, so the check runs on the pasted text.
        dialog.bSaveClick();
        ASSERT_EQ(prompts->shown.size(), 1) << c.text.toStdString();
        EXPECT_THAT(prompts->shown.front().toStdString(), HasSubstr(c.message));
        // After a refusal the dialog stays open, so the name can be corrected.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(accepted.count(), 0);
    }
    // Leading and trailing blanks are not trimmed; only a name that is all blanks is refused.
    dialog.edName->setText(" blanks kept ");
    dialog.bSaveClick();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dialog.Name(), " blanks kept ");
}

TEST_F(TSetsWindowTest, OpeningWhileTheDefaultSetIsCurrentWritesTheRulesFileFirst) {
    TRuleList changed = defaults;
    changed[1].checked = true;  // a check-mark change, not yet saved anywhere
    main->Session().ReplaceRules(changed);
    main->Rules().ShowRules();

    // Opening a set while the default set is current first writes the unsaved check mark to
    // rules.dat.
    OpenThroughDialog("first");
    EXPECT_EQ(Stored(RulesFile()), changed);
    EXPECT_EQ(main->Session().Rules(), first);
    EXPECT_FALSE(main->Session().DefaultSetActive());
    // CurrentSetFile holds only the file name, while CurrentRuleListPath holds the full path.
    EXPECT_EQ(main->Session().CurrentSetFile(), "first.set");
    EXPECT_EQ(main->Session().CurrentRuleListPath(), SetFile("first"));

    BackToDefault();
    EXPECT_EQ(main->Session().Rules(), changed) << "exactly the rules that were saved";
    EXPECT_TRUE(main->Session().DefaultSetActive());
    // The last opened set file stays recorded even though the default set is active again.
    EXPECT_EQ(main->Session().CurrentSetFile(), "first.set") << "kept";
}

TEST_F(TSetsWindowTest, TheSetThatGivesWayKeepsItsCheckMarkChanges) {
    OpenThroughDialog("first");
    const std::string rulesBefore = ReadWholeFile(RulesFile());
    TRuleList changed = first;
    changed[0].checked = false;
    main->Session().ReplaceRules(changed);
    main->Rules().ShowRules();

    OpenThroughDialog("second");
    // Moving from one set to another writes the old set's check marks to its own file and leaves
    // rules.dat alone.
    EXPECT_EQ(Stored(SetFile("first")), changed);
    EXPECT_EQ(ReadWholeFile(RulesFile()), rulesBefore) << "the default set is not touched";
    EXPECT_EQ(main->Session().Rules(), second);
    EXPECT_EQ(main->Session().CurrentSetFile(), "second.set");

    TRuleList changedSecond = second;
    changedSecond[0].checked = true;
    main->Session().ReplaceRules(changedSecond);
    main->Rules().ShowRules();
    BackToDefault();
    // Going back to the default set also writes the open set's changes to its file.
    EXPECT_EQ(Stored(SetFile("second")), changedSecond);
    EXPECT_EQ(main->Session().Rules(), defaults);
}

TEST_F(TSetsWindowTest, DoubleClickingAnEntryOpensIt) {
    WhenModal<TfrmDelete>([](TfrmDelete* dialog) {
        // Entries are listed as first, then second, so row 1 is "second".
        QListWidgetItem* item = dialog->LBopen->item(1);  // "second"
        const QPoint at = dialog->LBopen->visualItemRect(item).center();
        // A single click first makes the entry current; the double click then opens it without the
        // Open button.
        QTest::mouseClick(dialog->LBopen->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(dialog->LBopen->viewport(), Qt::LeftButton, {}, at);
    });
    Part<QAction>(*main, "OpenSet1")->trigger();
    EXPECT_EQ(main->Session().CurrentSetFile(), "second.set");
    EXPECT_EQ(main->Session().Rules(), second);
}

TEST_F(TSetsWindowTest, OpeningASetThatHasGoneChangesNothing) {
    WhenModal<TfrmDelete>([this](TfrmDelete* dialog) {
        dialog->LBopen->setCurrentRow(0);  // "first"
        // The file is removed after the dialog has listed it, so the open fails only when the set
        // is read.
        ASSERT_EQ(::unlink(SetFile("first").c_str()), 0);
        dialog->bOpen->click();
    });
    Part<QAction>(*main, "OpenSet1")->trigger();
    EXPECT_FALSE(main->Sets().OpenDeleteDialog().isVisible());
    EXPECT_TRUE(main->Session().DefaultSetActive());
    EXPECT_EQ(main->Session().Rules(), defaults);
}

TEST_F(TSetsWindowTest, OpenAndDeleteAskForAChoice) {
    WhenModal<TfrmDelete>([this](TfrmDelete* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Open Saved Sets");
        EXPECT_EQ(dialog->Label1->text(),
                  "Select configuration sets to open and press Open button");
        EXPECT_TRUE(dialog->LBopen->isVisible());
        // One dialog class serves both commands: the Open list LBopen or the check list LB is
        // shown.
        EXPECT_FALSE(dialog->LB->isVisible());
        EXPECT_THAT(Items(dialog->LBopen), ElementsAre("first", "second"));
        dialog->bOpen->click();
        EXPECT_THAT(prompts->shown, ElementsAre("information: Select configuration set to open!"));
        EXPECT_TRUE(dialog->isVisible());
        dialog->bCancel->click();
    });
    Part<QAction>(*main, "OpenSet1")->trigger();
    EXPECT_TRUE(main->Session().DefaultSetActive());

    prompts->shown.clear();
    WhenModal<TfrmDelete>([this](TfrmDelete* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Delete Sets");
        EXPECT_EQ(dialog->Label1->text(),
                  "Select configuration sets to delete and press Delete button");
        EXPECT_TRUE(dialog->LB->isVisible());
        EXPECT_FALSE(dialog->LBopen->isVisible());
        dialog->LB->item(0)->setCheckState(Qt::Checked);
        dialog->bDelete->click();  // checked, but no current entry
        EXPECT_THAT(prompts->shown,
                    ElementsAre("information: Select configuration set to delete!"));
        dialog->bCancel->click();
    });
    Part<QAction>(*main, "DeleteSet1")->trigger();
    EXPECT_TRUE(FileExists(SetFile("first")));
}

TEST_F(TSetsWindowTest, DeletesEveryCheckedSetAtOnceAndStaysOpen) {
    for (const char* name : {"a", "b", "c"}) SaveRuleList(first, SetFile(name));
    WhenModal<TfrmDelete>([this](TfrmDelete* dialog) {
        ASSERT_THAT(Items(dialog->LB), ElementsAre("a", "b", "c", "first", "second"));
        for (int row : {0, 2, 4}) dialog->LB->item(row)->setCheckState(Qt::Checked);
        dialog->LB->setCurrentRow(1);  // the current entry does not decide what goes
        dialog->bDelete->click();
        // Deleted entries leave the list while the dialog stays open for more deletions.
        EXPECT_THAT(Items(dialog->LB), ElementsAre("b", "first"));
        EXPECT_TRUE(dialog->isVisible());
        dialog->bCancel->click();
    });
    Part<QAction>(*main, "DeleteSet1")->trigger();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("|").toStdString();
    for (const char* gone : {"a", "c", "second"}) EXPECT_FALSE(FileExists(SetFile(gone))) << gone;
    for (const char* kept : {"b", "first"}) EXPECT_TRUE(FileExists(SetFile(kept))) << kept;
}

TEST_F(TSetsWindowTest, ASetThatCannotBeDeletedIsReportedAndKeepsItsEntry) {
    // RemoveFile is the dialog's replaceable removal hook; here it fails for first only and
    // removes other files as usual.
    main->Sets().OpenDeleteDialog().RemoveFile = [this](const std::string& path) {
        if (path == SetFile("first"))
            throw EFileError("Cannot delete file \"" + path + "\". Operation not permitted");
        DeleteFileOrThrow(path);
    };
    WhenModal<TfrmDelete>([](TfrmDelete* dialog) {
        for (int row = 0; row < dialog->LB->count(); ++row)
            dialog->LB->item(row)->setCheckState(Qt::Checked);
        dialog->LB->setCurrentRow(0);
        dialog->bDelete->click();
        // Only the entry whose removal failed stays, and a single error prompt is shown.
        EXPECT_THAT(Items(dialog->LB), ElementsAre("first"));
        dialog->bCancel->click();
    });
    Part<QAction>(*main, "DeleteSet1")->trigger();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_THAT(prompts->shown.front().toStdString(),
                HasSubstr("error: Cannot delete file \"" + SetFile("first") +
                          "\". Operation not permitted"));
    EXPECT_TRUE(FileExists(SetFile("first")));
    EXPECT_FALSE(FileExists(SetFile("second")));
}

TEST_F(TSetsWindowTest, BackToDefaultIsOfferedExactlyWhileASetIsOpen) {
    EXPECT_FALSE(BackToDefaultEnabled());
    OpenThroughDialog("second");
    EXPECT_TRUE(BackToDefaultEnabled());
    {
        // While the TLongRun object lives, going back is not offered; it ends at the closing
        // brace.
        const TSession::TLongRun run(main->Session());
        EXPECT_FALSE(BackToDefaultEnabled()) << "not while a long run works on the rules";
    }
    BackToDefault();
    EXPECT_FALSE(BackToDefaultEnabled());
}

TEST_F(TSetsWindowTest, DeletingTheOpenSetLeavesItCurrentAndTheNextSaveWritesItAgain) {
    OpenThroughDialog("first");
    // The open set's file is removed under it, but the session still treats the set as current.
    ASSERT_EQ(::unlink(SetFile("first").c_str()), 0);
    main->Session().ReplaceRules(second);
    main->Rules().ShowRules();
    // Saving writes the set again at its old path, and rules.dat keeps the defaults.
    main->Session().SaveRules();
    EXPECT_EQ(Stored(SetFile("first")), second);
    EXPECT_EQ(Stored(RulesFile()), defaults);
}

}  // namespace
}  // namespace norvale
