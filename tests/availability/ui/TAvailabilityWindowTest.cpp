// "Check Availability" in the main window, against the local RDAP fixture: what it
// checks, the progress with Cancel, and the column that shows the kept answers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "app/TAvailabilityController.h"
#include "app/TDomainGrid.h"
#include "app/TGridsController.h"
#include "app/mainU.h"
#include "availability/TAvailabilitySettings.h"
#include "domains/DomainFixtures.h"
#include "domains/TDomainListFile.h"
#include "support/TTempDir.h"
#include "support/qt/TRdapFixture.h"
#include "support/qt/TScriptedPrompts.h"
#include "support/qt/TWindowParts.h"
#include "util/TSettingsStore.h"

namespace norvale {
namespace {

using test::Part;

// Each test starts the whole main window over an isolated home. Prompts are scripted, and any
// prompt that is shown is listed in prompts->shown.
class AvailabilityWindow : public ::testing::Test {
protected:
    // The same settings the CLI test writes: the fixture's bootstrap address and 10 requests per
    // second to one server.
    void SetUp() override {
        TSettingsStore store(home.SettingsFile());
        store.SetValue(TAvailabilitySettings::kKey, "Bootstrap", TRegDataType::String,
                       rdap.BootstrapUrl());
        store.SetValue(TAvailabilitySettings::kKey, "PerSecond", TRegDataType::String, "10");
    }

    // Creates the data folder first, since the home may not have it yet, then saves the records as
    // a list file the window will open.
    void WriteList(const char* file, const std::vector<TDomainRecord>& records) {
        std::filesystem::create_directories(home.DataFolder());
        TDomainListFile::Save(test::TableOf(records), home.DataFolder() + file);
    }
    // Builds the window on the home's folders and sets a 5000 ms request timeout on its
    // availability controller. It then shows the window and runs queued events before the test
    // looks.
    void Start() {
        window = std::make_unique<TfrmMain>(TMainOptions{home.DataFolder(), home.SettingsFile()});
        window->Availability().Limits.TimeoutMs = 5000;
        window->show();
        QApplication::processEvents();
    }
    // Finds the tab widget by object name, switches it, and processes events so the switch has
    // taken effect.
    void ShowTab(int tab) {
        Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(tab);
        QApplication::processEvents();
    }
    // The Availability column of a grid, row by row.
    QStringList Shown(int tab) const {
        // The column is looked up among this grid's own columns rather than taken from a fixed
        // place.
        TDomainGrid* grid = window->Grids().GridForTab(tab);
        const int column = IndexOfColumn(grid->Columns(), kAvailabilityColumn);
        QStringList shown;
        for (int row = 0; row < grid->View->model()->rowCount(); ++row)
            shown << grid->View->model()->index(row, column).data().toString();
        return shown;
    }
    // Waits up to 10 s for CheckEnded and returns false on timeout, so an ASSERT stops the test.
    bool WaitForEnd() {
        QSignalSpy ended(&window->Availability(), &TAvailabilityController::CheckEnded);
        return ended.count() > 0 || ended.wait(10000);
    }

    test::TIsolatedHome home;
    test::TRdapFixture rdap;
    test::TScriptedPromptsScope prompts;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(AvailabilityWindow, CtrlKChecksEveryDraftAndTheColumnKeepsTheAnswers) {
    WriteList("draft.dat", {{"taken", "test", "", 5}, {"free", "test", "", 4}});
    Start();
    ShowTab(kTabDrafts);
    QAction* command = window->Availability().CheckAvailability1;
    // The ampersand marks the menu's accelerator letter.
    EXPECT_EQ(command->text(), "&Check Availability");
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    bool inEditMenu = false;
    // The command must sit in a menu titled "&Edit".
    for (const QMenu* menu : window->findChildren<QMenu*>())
        inEditMenu |= menu->title() == "&Edit" && menu->actions().contains(command);
    EXPECT_TRUE(inEditMenu);
    // The second action belongs to the context menu and must appear in the popup menu of all three
    // grids.
    for (int tab : {kTabMatch, kTabFull, kTabDrafts})
        EXPECT_TRUE(window->Grids().GridForTab(tab)->PopupMenu()->actions().contains(
            window->Availability().CheckAvailability2));

    // The key press goes to the drafts grid's view, so Ctrl+K reaches the command from the grid.
    QTest::keyClick(window->Grids().GridForTab(kTabDrafts)->View, Qt::Key_K, Qt::ControlModifier);
    // Running right after the key press: the check goes on while the event loop turns.
    EXPECT_TRUE(window->Availability().Running());
    // The cancel button is visible only while a check runs, and is hidden again once it ends.
    EXPECT_TRUE(Part<QToolButton>(*window, "BtnCancelCheck")->isVisible());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(Part<QToolButton>(*window, "BtnCancelCheck")->isVisible());
    // Rows follow the draft file's order: taken, then free.
    EXPECT_EQ(Shown(kTabDrafts), (QStringList{"registered, just now", "available, just now"}));
    // No prompt appeared. On failure, the text of any shown prompt is printed.
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();

    // A restart shows what was kept.
    window.reset();
    // A new window on the same home reads the answers back from the data folder.
    Start();
    EXPECT_EQ(Shown(kTabDrafts), (QStringList{"registered, just now", "available, just now"}));
}

TEST_F(AvailabilityWindow, TheSelectedRowsOfTheGridInViewAreChecked) {
    WriteList("mlist.dat",
              {{"taken", "test", "", 5}, {"free", "test", "", 4}, {"b", "test", "", 1}});
    WriteList("draft.dat", {{"drafted", "test", "", 7}, {"other", "test", "", 5}});
    Start();
    ShowTab(kTabMatch);
    TDomainGrid* grid = window->Grids().GridForTab(kTabMatch);
    // As a click on the row selects it: that row alone.
    grid->View->selectionModel()->setCurrentIndex(
        grid->View->model()->index(1, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The Edit-menu command, with the match tab in view and only its row 1 selected.
    window->Availability().CheckAvailability1->trigger();
    ASSERT_TRUE(WaitForEnd());
    // Only the selected row, free.test, was asked. Neither the other match rows nor the drafts
    // were.
    EXPECT_EQ(rdap.Asked("free.test"), 1);
    EXPECT_EQ(rdap.Asked("taken.test"), 0);
    EXPECT_EQ(rdap.Asked("drafted.test"), 0);

    // On the drafts tab the grid's own current row is no choice: every draft, unless
    // the context menu was opened on the row, or more rows are selected.
    ShowTab(kTabDrafts);
    TDomainGrid* drafts = window->Grids().GridForTab(kTabDrafts);
    drafts->View->selectionModel()->setCurrentIndex(
        drafts->View->model()->index(1, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // With no argument, the drafts tab gives every draft in file order, despite the selected row.
    EXPECT_EQ(window->Availability().DomainsToCheck(),
              (std::vector<std::string>{"drafted.test", "other.test"}));
    // With true, only the selected row, other.test, is returned.
    EXPECT_EQ(window->Availability().DomainsToCheck(true),
              (std::vector<std::string>{"other.test"}));
}

TEST_F(AvailabilityWindow, CancelStopsTheRunAndKeepsTheAnswersSoFar) {
    WriteList("draft.dat",
              {{"free", "test", "", 4}, {"stall", "test", "", 5}, {"later", "test", "", 5}});
    Start();
    ShowTab(kTabDrafts);
    // The spy is made before the trigger, so the stall signal cannot be missed.
    QSignalSpy stalled(&rdap.http, &test::THttpServer::Stalled);
    window->Availability().CheckAvailability1->trigger();
    // Waits until the server is holding a request unanswered, so the run is in the middle of its
    // list.
    ASSERT_TRUE(stalled.wait(5000));
    // The window stays usable while the request waits.
    ShowTab(kTabMatch);
    EXPECT_EQ(Part<QTabWidget>(*window, "PageControl1")->currentIndex(), kTabMatch);
    // Made just before the click, so it counts only what Cancel causes.
    QSignalSpy ended(&window->Availability(), &TAvailabilityController::CheckEnded);
    QTest::mouseClick(Part<QToolButton>(*window, "BtnCancelCheck"), Qt::LeftButton);
    // At once: no waiting for the request in flight.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(window->Availability().Running());
    // free.test's answer is kept. stall.test and later.test have none.
    EXPECT_EQ(Shown(kTabDrafts), (QStringList{"available, just now", "", ""}));
    EXPECT_EQ(rdap.Asked("later.test"), 0);
    // The progress bar is back at 0 after Cancel.
    EXPECT_EQ(Part<QProgressBar>(*window, "RzProgressBar1")->value(), 0);
}

}  // namespace
}  // namespace norvale
