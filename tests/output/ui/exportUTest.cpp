// The export dialog, alone and as "Export..." of the main window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/TOutputController.h"
#include "app/mainU.h"
#include "output/ui/exportU.h"
#include "support/TTempDir.h"
#include "support/qt/TModalDriver.h"
#include "support/qt/TScriptedPrompts.h"
#include "support/qt/TWindowParts.h"

namespace norvale {
namespace {

using test::FindPart;
using test::Part;

using test::TIsolatedHome;
using test::TScriptedPromptsScope;
using test::TTempDir;
using test::WhenModal;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Appends three rows out of alphabetical order, so a sort shows in the output; the table is opened
// only when it is not already active, which lets the same helper fill tables the main window has
// already opened.
void Fill(TDomainTable& table) {
    if (!table.Active())
        table.Open();
    table.AppendRecord("zulu", "com", "12/24/2026", 4);
    table.AppendRecord("alpha", "co.uk", "12/25/2026", 5);
    table.AppendRecord("mike", "net", "12/26/2026", 4);
}

void FlushDeletes() {
    // Objects released with deleteLater are destroyed only when their DeferredDelete events are
    // handled; the tests run no event loop, so a QPointer to a dialog that closed itself stays set
    // until this runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The dialog is held in a QPointer because it deletes itself on closing, which sets the pointer to
// null.
class TExportDialogTest : public ::testing::Test {
protected:
    TScriptedPromptsScope prompts;
    TTempDir dir;
    TDomainTable table;
    QPointer<TfrmExport> dialog;

    void SetUp() override {
        Fill(table);
        dialog = new TfrmExport(table);
        dialog->show();
    }
    // After a test that closed the dialog the pointer is null, and deleting a null pointer does
    // nothing.
    void TearDown() override { delete dialog.data(); }
    // After bExportClick: the controls are back and the dialog has closed itself.
    void ExpectClosedWithControlsBack() {
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(dialog->CheckBox2->isEnabled());
        EXPECT_TRUE(dialog->CheckBox3->isEnabled());
        EXPECT_TRUE(dialog->edDelim->isEnabled());
        // Visibility and the controls are checked before the flush, while the object still exists;
        // only after the flush does the pointer go null.
        FlushDeletes();
        EXPECT_FALSE(dialog) << "the dialog destroys itself on closing";
    }
};

TEST_F(TExportDialogTest, StartsWithTheSettingsOfTheForm) {
    EXPECT_EQ(dialog->windowTitle(), "Export");
    EXPECT_TRUE(dialog->CheckBox1->isChecked());
    EXPECT_FALSE(dialog->CheckBox1->isEnabled());
    EXPECT_EQ(dialog->CheckBox1->text(), "Domain name && Ext.");
    EXPECT_TRUE(dialog->CheckBox2->isChecked());
    EXPECT_TRUE(dialog->CheckBox3->isChecked());
    EXPECT_EQ(dialog->edDelim->text(), ",");
    EXPECT_EQ(dialog->edDelim->maxLength(), 1);
}

TEST_F(TExportDialogTest, TheDelimiterIsNeverEmptyOrABlank) {
    QLineEdit* delim = dialog->edDelim;
    delim->setFocus();
    // End then Backspace deletes the field's only character; the dialog puts the comma back rather
    // than leave the field empty.
    QTest::keyClick(delim, Qt::Key_End);
    QTest::keyClick(delim, Qt::Key_Backspace);
    EXPECT_EQ(delim->text(), ",");
    EXPECT_EQ(delim->selectedText(), ",") << "selected, so the next key replaces it";
    QTest::keyClicks(delim, ";");
    EXPECT_EQ(delim->text(), ";");
    // Typing a blank over the whole selection would leave a single space, which the dialog also
    // turns back into a comma.
    delim->selectAll();
    QTest::keyClicks(delim, " ");
    EXPECT_EQ(delim->text(), ",");
}

TEST_F(TExportDialogTest, WritesTheChosenColumnsAndReplacesAFileWithoutAsking) {
    // A longer file is put in place first: if the export did not truncate, its tail would still
    // follow the new lines and the exact comparison below would fail.
    dir.Write("out.txt", "an older and longer export\r\n");
    // With the second box off the date column is left out, so each line is name and extension, the
    // delimiter, then the number the row was filled with.
    dialog->CheckBox2->setChecked(false);
    dialog->edDelim->setText(";");
    prompts->fileAnswers = {QString::fromStdString(dir.File("out.txt"))};
    dialog->bExport->click();
    EXPECT_EQ(dir.Read("out.txt"), "zulu.com;4\r\nalpha.co.uk;5\r\nmike.net;4\r\n");
    // Only the save prompt was shown, so no question was asked before replacing the existing file.
    EXPECT_THAT(prompts->shown, ElementsAre("save: Export"));
    EXPECT_EQ(prompts->lastFilter, "Text File (*.txt);;All Files (*)");
    EXPECT_EQ(prompts->lastSuffix, "txt");
    ExpectClosedWithControlsBack();
}

TEST_F(TExportDialogTest, InsightColumnsAreOfferedUncheckedAndWrittenInTheirOrder) {
    for (const char* name : {"cbWords", "cbSplit", "cbShape", "cbScore"}) {
        auto* box = dialog->findChild<QCheckBox*>(name);
        ASSERT_TRUE(box) << name;
        EXPECT_FALSE(box->isChecked()) << name;
    }
    // With the third box off the number is left out; score is checked before split, yet the file
    // has split before score, so the columns follow the dialog's order, not the order of checking;
    // zulu's split is empty, so two delimiters meet.
    dialog->CheckBox3->setChecked(false);
    dialog->findChild<QCheckBox*>("cbScore")->setChecked(true);
    dialog->findChild<QCheckBox*>("cbSplit")->setChecked(true);
    dialog->edDelim->setText(";");
    prompts->fileAnswers = {QString::fromStdString(dir.File("out.txt"))};
    dialog->bExport->click();
    EXPECT_EQ(dir.Read("out.txt"),
              "zulu.com;12/24/2026;;65\r\nalpha.co.uk;12/25/2026;alpha;94\r\nmike.net;12/26/"
              "2026;mike;100\r\n");
    ExpectClosedWithControlsBack();
}

// No file answer is scripted, so the save prompt comes back without a path, as if cancelled, and
// the folder stays empty.
TEST_F(TExportDialogTest, CancelWritesNothing) {
    dialog->bExport->click();
    EXPECT_THAT(prompts->shown, ElementsAre("save: Export"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    ExpectClosedWithControlsBack();
}

TEST_F(TExportDialogTest, AnUnwritablePathIsReportedAndTheDialogStillCloses) {
    // The subfolder does not exist, so the file cannot be created; the error is the second prompt,
    // after the save prompt.
    prompts->fileAnswers = {QString::fromStdString(dir.File("missing/out.txt"))};
    dialog->bExport->click();
    ASSERT_EQ(prompts->shown.size(), 2);
    EXPECT_THAT(prompts->shown.at(1).toStdString(),
                HasSubstr("error: Cannot create file \"" + dir.File("missing/out.txt")));
    ExpectClosedWithControlsBack();
}

TEST_F(TExportDialogTest, EscClosesFromAnyControlWithoutExporting) {
    for (const char* name : {"edDelim", "CheckBox2", "bExport"}) {
        // The previous turn's dialog destroyed itself on Esc, so each later control gets a fresh
        // dialog; the first turn uses the one made in SetUp.
        if (!dialog) {
            dialog = new TfrmExport(table);
            dialog->show();
        }
        QWidget* control = dialog->findChild<QWidget*>(name);
        ASSERT_TRUE(control) << name;
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible()) << name;
        FlushDeletes();
        EXPECT_FALSE(dialog) << name;
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
}

class TExportCommandTest : public ::testing::Test {
protected:
    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    TTempDir out;
    std::unique_ptr<TfrmMain> main;

    void SetUp() override {
        // The window reads its data folder and settings file from the isolated home, not the
        // user's own.
        main = std::make_unique<TfrmMain>(TMainOptions{home.DataFolder(), home.SettingsFile()});
    }
};

TEST_F(TExportCommandTest, ExportsTheActiveTabsListAsTheGridShowsIt) {
    TDomainTable& full = main->Session().kbmMemTable1();
    Fill(full);
    full.AppendRecord("bravo", "org", "12/27/2026", 5);
    Fill(main->Session().kbmMain());  // another list, which must not come out
    // Worked trace: the table holds zulu, alpha, mike and bravo; sorted by domain that is alpha,
    // bravo, mike, zulu, and the filter drops mike.net, leaving the three lines expected below.
    full.SortOn(TDomainField::Domain);
    full.SetFilter([](const TDomainTable& t, TDomainTable::TRecordId id) {
        return t.TextOf(id, TDomainField::Dom) != "net";
    });
    // The cursor is put on record 2 so the test can see the export leaves it there after reading
    // every row.
    full.MoveTo(2);
    Part<QTabWidget>(*main, "PageControl1")->setCurrentIndex(1);

    prompts->fileAnswers = {QString::fromStdString(out.File("full.txt"))};
    // The handler is registered before the trigger, because the trigger blocks in the dialog's
    // modal loop until the dialog closes.
    WhenModal<TfrmExport>([](TfrmExport* dialog) { dialog->bExport->click(); });
    Part<QAction>(*main, "SaveAs1")->trigger();
    EXPECT_EQ(out.Read("full.txt"),
              "alpha.co.uk,12/25/2026,5\r\nbravo.org,12/27/2026,5\r\nzulu.com,12/24/2026,4\r\n");
    EXPECT_EQ(full.RecNo(), 2u) << "the cursor is where it was";
    EXPECT_FALSE(main->Output().ExportDialog());
}

TEST_F(TExportCommandTest, EveryExportStartsWithTheDefaultSettings) {
    // The first visit changes every setting and cancels; the second, opened by the same command,
    // must find the defaults again.
    WhenModal<TfrmExport>([](TfrmExport* dialog) {
        dialog->CheckBox2->setChecked(false);
        dialog->CheckBox3->setChecked(false);
        dialog->edDelim->setText(";");
        dialog->bCancel->click();
    });
    Part<QAction>(*main, "SaveAs1")->trigger();
    WhenModal<TfrmExport>([](TfrmExport* dialog) {
        EXPECT_TRUE(dialog->CheckBox2->isChecked());
        EXPECT_TRUE(dialog->CheckBox3->isChecked());
        EXPECT_EQ(dialog->edDelim->text(), ",");
        dialog->bCancel->click();
    });
    Part<QAction>(*main, "SaveAs1")->trigger();
    EXPECT_TRUE(prompts->shown.isEmpty());
}

}  // namespace
}  // namespace norvale
