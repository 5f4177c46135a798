// The rule editor, the rule list and their commands on the real main window, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/TRulesController.h"
#include "app/TSetsController.h"
#include "app/mainU.h"
#include "rules/TRuleCells.h"
#include "rules/TRuleListFile.h"
#include "rules/ui/TRuleEditor.h"
#include "rules/ui/TRuleListView.h"
#include "support/TTempDir.h"
#include "support/qt/TScriptedPrompts.h"
#include "support/qt/TWindowParts.h"
#include "util/TFileIO.h"
#include "util/TRegistry.h"
#include "util/TSettingsStore.h"

namespace norvale {
namespace {

using test::FindPart;
using test::Part;

using test::TIsolatedHome;
using test::TScriptedPromptsScope;

// Sub-cells in the editor's order: exclusion, dashes, digits, length, then one mark per character
// of extensions, Yes for 'Y' and No for anything else. The default string marks all ten.
std::vector<std::string> Cells(std::string exclude, std::string dashes, std::string digits,
                               std::string length, const std::string& extensions = "YYYYYYYYYY") {
    std::vector<std::string> cells{std::move(exclude), std::move(dashes), std::move(digits),
                                   std::move(length)};
    for (const char e : extensions) cells.push_back(e == 'Y' ? "Yes" : "No");
    return cells;
}

class RulesWindow : public ::testing::Test {
protected:
    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    std::unique_ptr<TfrmMain> window;

    RulesWindow() { std::filesystem::create_directories(home.DataFolder()); }

    TfrmMain& Open() {
        window = std::make_unique<TfrmMain>(TMainOptions{home.DataFolder(), home.SettingsFile()});
        return *window;
    }
    // The editor belongs to the window made by Open, so Open must come first.
    TRuleEditor& Editor() { return *window->Rules().RuleEditor(); }
    std::string RulesFile() const { return home.DataFolder() + "rules.dat"; }
    // Only the rules of the file at path, without the damage flag or kept-aside path.
    TRuleList Saved(const std::string& path) { return LoadRuleList(path, false).rules; }
    void Insert() { Part<QToolButton>(*window, "RzToolButton1")->click(); }
};

struct TInsertCase {
    const char* what;
    // Applied to a fresh editor before the insert click.
    std::function<void(TRuleEditor&)> set;
    std::string caption;
    std::vector<std::string> cells;
};

TEST_F(RulesWindow, InsertTurnsTheEditorsControlsIntoCells) {
    // cboKey index 1 is start and 2 is end. cboChars index 1 is exactly, 2 is no more than, and 0
    // ignores the box.
    const std::vector<TInsertCase> cases = {
        {"defaults", [](TRuleEditor&) {}, "**", Cells("", "No", "No", "*")},
        {"capital and trailing blank, at start: the blank stays before the star",
         [](TRuleEditor& e) {
             QTest::keyClicks(e.edKeyword, "Shop ");
             e.cboKey->setCurrentIndex(1);
         },
         "shop *", Cells("", "No", "No", "*")},
        {"the same at end: the blank ends the pattern and is trimmed",
         [](TRuleEditor& e) {
             QTest::keyClicks(e.edKeyword, "Shop ");
             e.cboKey->setCurrentIndex(2);
         },
         "*shop", Cells("", "No", "No", "*")},
        {"a leading star typed at start makes it anywhere",
         [](TRuleEditor& e) {
             QTest::keyClicks(e.edKeyword, "*ab");
             e.cboKey->setCurrentIndex(1);
         },
         "*ab*", Cells("", "No", "No", "*")},
        {"exclusion lower-cased and trimmed, dashes and digits",
         [](TRuleEditor& e) {
             QTest::keyClicks(e.edNoKeyword, " BaD ");
             QTest::mouseClick(e.chkDashes, Qt::LeftButton);
             e.chkDigits->setChecked(true);
         },
         "**", Cells("bad", "Yes", "Yes", "*")},
        {"exactly 7",
         [](TRuleEditor& e) {
             e.edChars->setText("7");
             e.cboChars->setCurrentIndex(1);
         },
         "**", Cells("", "No", "No", "=7")},
        {"no more than 7",
         [](TRuleEditor& e) {
             e.edChars->setText("7");
             e.cboChars->setCurrentIndex(2);
         },
         "**", Cells("", "No", "No", "<=7")},
        {"no matter whatever the box holds", [](TRuleEditor& e) { e.edChars->setText("99"); }, "**",
         Cells("", "No", "No", "*")},
        {"pasted text in the length box is stored as it is",
         [](TRuleEditor& e) {
             e.edChars->setText("1x");
             e.cboChars->setCurrentIndex(1);
         },
         "**", Cells("", "No", "No", "=1x")},
        {"Check All off, then one extension by hand",
         [](TRuleEditor& e) {
             e.chkAll->click();
             e.lbDomains->item(2)->setCheckState(Qt::Checked);
         },
         "**", Cells("", "No", "No", "*", "NNYNNNNNNN")},
    };
    for (const TInsertCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new home and a window on the stack, so its insert is the only rule and
        // its file is written afresh.
        TIsolatedHome fresh;
        TfrmMain w(TMainOptions{fresh.DataFolder(), fresh.SettingsFile()});
        c.set(*w.Rules().RuleEditor());
        Part<QToolButton>(w, "RzToolButton1")->click();
        const TRule expected = RuleFromCells({c.caption, c.cells}, true);
        // The rule must match both in the session and in the saved file, and no prompt may appear.
        EXPECT_EQ(w.Session().Rules(), TRuleList{expected});
        EXPECT_EQ(LoadRuleList(fresh.DataFolder() + "rules.dat").rules, TRuleList{expected});
        EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("; ").toStdString();
    }
}

TEST_F(RulesWindow, EveryInsertEntryAppendsACheckedRuleAndSaves) {
    Open();
    // Four insert entries are used in turn: the Update1 action, the BtnInsertRecord toolbar
    // button, the editor's own bInsRule button and Insert. Only the last has a keyword typed.
    for (QAction* action : {Part<QAction>(*window, "Update1")}) action->trigger();
    Part<QToolButton>(*window, "BtnInsertRecord")->click();
    Editor().bInsRule->click();
    QTest::keyClicks(Editor().edKeyword, "z");
    Insert();
    const TRuleList rows = window->Session().Rules();
    // Each entry appends one rule, four in all.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(CellsOf(rows.back()).caption, "*z*");
    for (const TRule& r : rows) EXPECT_TRUE(r.checked);
    EXPECT_EQ(Saved(RulesFile()), rows);
    // All four keywords are active, the three empty ones as empty strings, so the active rules are
    // rebuilt on insert.
    EXPECT_EQ(window->Session().ActiveRules().ActiveKeywords(),
              (std::vector<std::string>{"", "", "", "z"}));
    // Values stay after an insert.
    EXPECT_EQ(Editor().edKeyword->text(), "z");
}

TEST_F(RulesWindow, KeywordBoxesTakeAtMost255Characters) {
    Open();
    // Typed text and set text are both cut at 255 characters.
    QTest::keyClicks(Editor().edKeyword, QString(300, 'a'));
    Editor().edNoKeyword->setText(QString(300, 'b'));
    EXPECT_EQ(Editor().edKeyword->text().size(), 255);
    EXPECT_EQ(Editor().edNoKeyword->text().size(), 255);
}

TEST_F(RulesWindow, LengthBoxTakesDigitsAndFallsBackToOne) {
    Open();
    QLineEdit* box = Editor().edChars;
    // The box starts at 12.
    EXPECT_EQ(box->text(), "12");
    box->setFocus();
    box->selectAll();
    // Emptying the box puts back 1 and selects it, so the next digit replaces it and gives "4",
    // not "14".
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "1");
    EXPECT_EQ(box->selectedText(), "1");
    QTest::keyClicks(box, "4");
    EXPECT_EQ(box->text(), "4");
    // Letters, blanks and minus signs are refused. The pasted "55" also leaves the text at "4".
    QTest::keyClicks(box, "a -");
    QApplication::clipboard()->setText("55");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "4");
    // A typed digit still appends, giving 42.
    QTest::keyClicks(box, "2");
    EXPECT_EQ(box->text(), "42");
}

TEST_F(RulesWindow, CheckAllShowsWhetherEveryMarkIsSetAcrossRestarts) {
    using TMarks = std::array<bool, 10>;
    const TMarks all{true, true, true, true, true, true, true, true, true, true};
    Open();
    // First run: no stored marks, so everything is checked and so is Check All.
    EXPECT_TRUE(Editor().chkAll->isChecked());
    EXPECT_EQ(Editor().ExtensionChecks(), all);
    // Check All sets or clears all ten marks in one click.
    Editor().chkAll->click();
    EXPECT_EQ(Editor().ExtensionChecks(), TMarks{});
    Editor().chkAll->click();
    EXPECT_EQ(Editor().ExtensionChecks(), all);
    // A mark by hand: Check All follows, and leaves the other marks alone.
    Editor().lbDomains->item(1)->setCheckState(Qt::Unchecked);
    // Unchecking extension 1 by hand clears Check All, and the other nine marks stay set.
    EXPECT_FALSE(Editor().chkAll->isChecked());
    EXPECT_EQ(Editor().ExtensionChecks(),
              (TMarks{true, false, true, true, true, true, true, true, true, true}));
    // Closing stores the marks, and the next Open reads them back.
    window->close();

    Open();
    EXPECT_EQ(Editor().ExtensionChecks(),
              (TMarks{true, false, true, true, true, true, true, true, true, true}));
    EXPECT_FALSE(Editor().chkAll->isChecked());
    // The last mark set by hand completes the set.
    Editor().lbDomains->item(1)->setCheckState(Qt::Checked);
    // Checking the one unchecked mark turns Check All on again.
    EXPECT_TRUE(Editor().chkAll->isChecked());
    window->close();

    // All ten stored: Check All shows checked after the restart.
    Open();
    EXPECT_EQ(Editor().ExtensionChecks(), all);
    EXPECT_TRUE(Editor().chkAll->isChecked());
}

TEST_F(RulesWindow, DeleteSelectsTheRowBeforeOrTheOneThatFollowed) {
    // Rules a to d, with b unchecked.
    const auto rule = [](std::string caption, bool checked) {
        return RuleFromCells({std::move(caption), Cells("", "No", "No", "*")}, checked);
    };
    SaveRuleList({rule("a", true), rule("b", false), rule("c", true), rule("d", true)},
                 RulesFile());
    Open();
    const auto captions = [&] {
        std::string s;
        for (const TRule& r : window->Session().Rules()) s += CellsOf(r).caption;
        return s;
    };
    // Delete without a selection only shows the padded information prompt and removes nothing.
    Part<QToolButton>(*window, "RzToolButton2")->click();
    EXPECT_EQ(prompts->shown,
              QStringList{"information:       Please select rule to delete.      "});
    EXPECT_EQ(captions(), "abcd");

    // Deleting c at row 2 selects the row before it, b at row 1.
    window->Rules().LV()->SelectRow(2);
    Part<QAction>(*window, "DeleteRule1")->trigger();
    EXPECT_EQ(captions(), "abd");
    EXPECT_EQ(window->Rules().LV()->SelectedRow(), 1);
    EXPECT_EQ(Saved(RulesFile()).size(), 3u);
    // b is unchecked, so only a and d become active keywords, and the delete rebuilt the active
    // rules.
    EXPECT_EQ(window->Session().ActiveRules().ActiveKeywords(),
              (std::vector<std::string>{"a", "d"}));

    window->Rules().LV()->SelectRow(0);
    window->Rules().LV()->setFocus();
    // Row 0 has no row before it, so the row that followed, now row 0, is selected.
    QTest::keyClick(window->Rules().LV(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(captions(), "bd");
    EXPECT_EQ(window->Rules().LV()->SelectedRow(), 0) << "the row that is now first";
    QTest::keyClick(window->Rules().LV(), Qt::Key_Delete);  // without Ctrl nothing happens
    EXPECT_EQ(captions(), "bd");

    window->Rules().LV()->SelectRow(0);
    // Deleteselected1 and BtnDeleteRecord each remove the selected row. After the last one nothing
    // is selected and the file holds only the header.
    Part<QAction>(*window, "Deleteselected1")->trigger();
    window->Rules().LV()->SelectRow(0);
    Part<QToolButton>(*window, "BtnDeleteRecord")->click();
    EXPECT_EQ(captions(), "");
    EXPECT_EQ(window->Rules().LV()->SelectedRow(), -1);
    EXPECT_EQ(ReadWholeFile(RulesFile()), std::string("LISTVIEW01\x80"));
}

TEST_F(RulesWindow, ClearAllAsksAndCheckAllSavesNothing) {
    Open();
    Insert();
    Insert();
    const std::string before = ReadWholeFile(RulesFile());
    // Deselect all changes the marks in memory only: the file and the active rules stay as they
    // were.
    Part<QAction>(*window, "Deselectall1")->trigger();
    for (const TRule& r : window->Session().Rules()) EXPECT_FALSE(r.checked);
    EXPECT_EQ(ReadWholeFile(RulesFile()), before);
    EXPECT_EQ(window->Session().ActiveRules().Rows().size(), 2u)
        << "the active rules wait for their next rebuild";
    Part<QAction>(*window, "SelectAll1")->trigger();
    for (const TRule& r : window->Session().Rules()) EXPECT_TRUE(r.checked);

    // The scripted prompts answer No while no confirm answer is queued.
    Part<QAction>(*window, "ClearAll1")->trigger();  // answered No
    EXPECT_EQ(prompts->shown, QStringList{"confirm: Delete all rules?"});
    EXPECT_EQ(window->Session().Rules().size(), 2u);
    EXPECT_EQ(ReadWholeFile(RulesFile()), before);
    // Queues a Yes for the next confirm prompt.
    prompts->confirmAnswers.push_back(true);
    Part<QAction>(*window, "ClearAll1")->trigger();
    EXPECT_TRUE(window->Session().Rules().empty());
    EXPECT_EQ(ReadWholeFile(RulesFile()), std::string("LISTVIEW01\x80"));
}

TEST_F(RulesWindow, AFailedSaveIsReportedAndTheRuleStays) {
    // A folder at the rules file's path makes every save fail.
    std::filesystem::create_directories(RulesFile());  // a folder where the file should go
    Open();
    Insert();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("error: Cannot create file \"" +
                                             QString::fromStdString(RulesFile()) + "\". "))
        << prompts->shown[0].toStdString();
    // The failed save is reported once, and the new rule stays in the session.
    EXPECT_EQ(window->Session().Rules().size(), 1u);
    // Once the empty folder is removed, the next save can create the file.
    std::filesystem::remove(RulesFile());
    Insert();
    EXPECT_EQ(Saved(RulesFile()).size(), 2u) << "the next save takes the earlier change along";
}

TEST_F(RulesWindow, WhileASetIsOpenChangesGoToItsFileAlsoAtClose) {
    Open();
    Insert();
    const std::string defaultSet = ReadWholeFile(RulesFile());
    // Saves the current rules as set "mine", then opens it, so later changes go to sets/mine.set.
    window->Session().SaveSetAs("mine");
    window->Sets().OpenSetNamed("mine");
    const std::string setFile = home.DataFolder() + "sets/mine.set";
    Insert();
    // The insert saved into the set file, which now holds two rules.
    EXPECT_EQ(Saved(setFile).size(), 2u);
    window->Rules().LV()->SelectRow(0);
    // RzToolButton2 deletes the selected row 0, and that save also goes to the set file.
    Part<QToolButton>(*window, "RzToolButton2")->click();
    EXPECT_EQ(Saved(setFile).size(), 1u);
    // The deselect is not saved at once; close writes it to the set file.
    Part<QAction>(*window, "Deselectall1")->trigger();
    window->close();
    EXPECT_EQ(Saved(setFile),
              (TRuleList{RuleFromCells({"**", Cells("", "No", "No", "*")}, false)}));
    // The default rules file still holds the single rule saved before the set was opened.
    EXPECT_EQ(ReadWholeFile(RulesFile()), defaultSet);
}

TEST_F(RulesWindow, StartUpLoadsRulesAndCheckMarksAndCloseStoresThem) {
    {
        // The store and registry go out of scope before Open. Values "0" to "9" hold i % 2, so the
        // marks alternate, starting unchecked.
        TSettingsStore store(home.SettingsFile());
        TRegistry registry(store);
        registry.OpenKey("Software\\Norvale", true);
        for (int i = 0; i < 10; ++i) registry.WriteInteger(std::to_string(i), i % 2);
    }
    const TRuleList stored{RuleFromCells({"*a*", Cells("", "No", "No", "*")}, true),
                           RuleFromCells({"b*", Cells("", "No", "No", "*")}, false)};
    SaveRuleList(stored, RulesFile());
    Open();
    EXPECT_TRUE(window->StartupProblems().empty());
    EXPECT_EQ(window->Session().Rules(), stored);
    EXPECT_TRUE(window->Session().DefaultSetActive());
    // Only the checked rule's keyword, a, is active.
    EXPECT_EQ(window->Session().ActiveRules().ActiveKeywords(), std::vector<std::string>{"a"});
    EXPECT_EQ(Editor().ExtensionChecks(), (std::array<bool, 10>{false, true, false, true, false,
                                                                true, false, true, false, true}));
    // A check-box change has no handler; closing saves it.
    window->Rules().LV()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // Closing writes the changed mark to rules.dat.
    window->close();
    EXPECT_TRUE(Saved(RulesFile())[1].checked);
}

TEST_F(RulesWindow, ADamagedRulesFileLoadsWhatItCanSilentlyAndIsKeptAside) {
    using namespace std::string_literals;
    // The second rule is cut short inside its caption.
    const std::string bytes =
        "LISTVIEW01\x80"s + "\x01\x00\x81\x02\x00"s + "a*" + "\x02\x00\x81\x05\x00"s + "b";
    // The first record has count 1, the checked flag and the two-byte caption a*. The second has
    // count 2, but its caption claims five bytes and only b follows.
    WriteFileAtomically(RulesFile(), bytes);
    Open();
    // A damaged file raises no start-up problem. It loads a* and the partial b, both checked.
    EXPECT_TRUE(window->StartupProblems().empty());
    EXPECT_EQ(window->Session().Rules(),
              (TRuleList{RuleFromCells({"a*", {}}, true), RuleFromCells({"b", {}}, true)}));
    EXPECT_FALSE(FileExists(RulesFile())) << "the damaged original is out of the way";
    window->close();
    // Closing saves the two loaded rules to a new rules.dat.
    EXPECT_EQ(Saved(RulesFile()).size(), 2u);
}

TEST_F(RulesWindow, HeaderClicksSortAndReverseAndCtrlCCopies) {
    // Captions b, C and a, each with one sub-cell: 2, 1 and 3.
    SaveRuleList({RuleFromCells({"b", {"2"}}, true), RuleFromCells({"C", {"1"}}, false),
                  RuleFromCells({"a", {"3"}}, true)},
                 RulesFile());
    Open();
    const auto captions = [&] {
        std::string s;
        for (const TRule& r : window->Session().Rules()) s += CellsOf(r).caption;
        return s;
    };
    QHeaderView* header = window->Rules().LV()->header();
    // The first click on column 0 sorts captions ascending regardless of case, giving a, b, C. A
    // second click on the same column reverses that order.
    emit header->sectionClicked(0);
    EXPECT_EQ(captions(), "abC");
    emit header->sectionClicked(0);
    EXPECT_EQ(captions(), "Cba");
    // A click on another column sorts ascending by it (1, 2, 3 gives C, b, a), and a second click
    // reverses. The session's own rule order follows each sort.
    emit header->sectionClicked(1);
    EXPECT_EQ(captions(), "Cba");
    emit header->sectionClicked(1);
    EXPECT_EQ(captions(), "abC");

    window->Rules().LV()->setFocus();
    // This Ctrl+C copies every row in the sorted order, each line with only the cells its rule
    // has.
    QTest::keyClick(window->Rules().LV(), Qt::Key_C, Qt::ControlModifier);
    const QString captionsLine =
        "contains\texclude\tno dashes\tno "
        "digits\tlength\tcom\tnet\torg\tinfo\tbiz\tca\tus\tco.uk\torg.uk\tme.uk\t\r\n";
    EXPECT_EQ(QApplication::clipboard()->text(), captionsLine + "a\t3\r\nb\t2\r\nC\t1\r\n");
    // With row 1 selected, only that row is copied under the caption line.
    window->Rules().LV()->SelectRow(1);
    QTest::keyClick(window->Rules().LV(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), captionsLine + "b\t2\r\n");
}

TEST_F(RulesWindow, DoubleClickingARuleLoadsItIntoTheEditor) {
    Open();
    TRuleEditorValues values;
    values.keyword = "shop";
    values.position = TKeyPosition::AtEnd;
    values.excludeKeyword = "x";
    values.noDigits = true;
    values.length = TLengthChoice::NoMoreThan;
    values.lengthText = "9";
    // Extensions 1 and 4 only.
    values.extensions = ExtensionBit(1) | ExtensionBit(4);
    Editor().SetValues(values);
    Insert();
    // A default rule goes in second, so the double-click has to restore the first rule's values
    // instead of finding them still in the editor.
    Editor().SetValues({});  // the editor moves on
    Insert();
    TRuleListView* lv = window->Rules().LV();
    // Column 3 is double-clicked to show that the whole row is loaded, not one cell.
    emit lv->itemDoubleClicked(lv->topLevelItem(0), 3);
    EXPECT_EQ(Editor().edKeyword->text(), "shop");
    // Index 2 stands for AtEnd in cboKey and for NoMoreThan in cboChars.
    EXPECT_EQ(Editor().cboKey->currentIndex(), 2);
    EXPECT_TRUE(Editor().chkDigits->isChecked());
    EXPECT_EQ(Editor().cboChars->currentIndex(), 2);
    EXPECT_EQ(Editor().edChars->text(), "9");
    EXPECT_EQ(Editor().Values().extensions, values.extensions);
    // Inserted again, it is the same rule.
    Insert();
    // Inserting the loaded values gives a third rule equal to rule 0.
    ASSERT_EQ(window->Session().Rules().size(), 3u);
    EXPECT_EQ(window->Session().Rules()[2], window->Session().Rules()[0]);
}

TEST_F(RulesWindow, ListViewLayout) {
    Open();
    TRuleListView& lv = *window->Rules().LV();
    // One caption column, four option columns and ten extension columns.
    ASSERT_EQ(lv.columnCount(), 15);
    EXPECT_EQ(lv.headerItem()->text(4), "length");
    EXPECT_EQ(lv.headerItem()->text(14), "me.uk");
    EXPECT_EQ(lv.columnWidth(0), 120);
    EXPECT_GE(lv.columnWidth(3), 70);
    EXPECT_GE(lv.columnWidth(9), 50);
    // No caption is cut at the default size.
    const int margin = lv.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, lv.header());
    for (int c = 0; c < lv.columnCount(); ++c)
        EXPECT_GE(
            lv.columnWidth(c),
            lv.header()->fontMetrics().horizontalAdvance(lv.headerItem()->text(c)) + 2 * margin)
            << lv.headerItem()->text(c).toStdString();
    EXPECT_EQ(lv.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(lv.editTriggers(), QAbstractItemView::NoEditTriggers);
    QStringList items;
    // Ampersands are stripped so mnemonic markers do not affect the comparison, and separators are
    // listed as "-".
    for (QAction* a : Part<QMenu>(*window, "PopupMenu1")->actions())
        items << (a->isSeparator() ? "-" : QString(a->text()).remove(QLatin1Char('&')));
    EXPECT_EQ(items.mid(0, 5),
              (QStringList{"Select All", "Deselect all", "-", "Delete selected", "Clear All"}));
}

}  // namespace
}  // namespace norvale
