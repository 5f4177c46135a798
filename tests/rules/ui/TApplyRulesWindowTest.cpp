// Apply Rules on the real main window: what the run leaves behind on every path, and
// what the window allows while it runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "app/mainU.h"
#include "domains/TDomainListFile.h"
#include "rules/TRuleCells.h"
#include "rules/TRuleListFile.h"
#include "support/TTempDir.h"
#include "support/qt/TScriptedPrompts.h"
#include "support/qt/TWindowParts.h"
#include "util/TFileIO.h"

namespace norvale {
namespace {

using test::FindPart;
using test::Part;

using test::TIsolatedHome;
using test::TScriptedPromptsScope;

// Sub-cells follow the editor's layout: an empty exclusion, dashes No, digits No, the given length
// cell, and all ten extensions Yes.
TRule Rule(std::string pattern, std::string length = "*", bool checked = true) {
    TRuleCells cells{std::move(pattern), {"", "No", "No", std::move(length)}};
    for (int i = 0; i < 10; ++i) cells.subItems.push_back("Yes");
    return RuleFromCells(std::move(cells), checked);
}

// What the window looks like while the run pumps events.
struct TDuringRun {
    // Progress texts in the order seen. A text equal to the last one recorded is not added again.
    QStringList progressTexts;
    bool hourglass = false;
    bool pageControlEnabled = true;
    bool applyEnabled = true;
    bool insertEnabled = true;
    // Whether the window was still visible right after the probe asked it to close.
    bool stillOpenAfterClose = false;
};

class ApplyRulesWindow : public ::testing::Test {
protected:
    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    std::unique_ptr<TfrmMain> window;

    // The data folder must exist before Open saves the rule file into it.
    ApplyRulesWindow() { std::filesystem::create_directories(home.DataFolder()); }

    void Open(const TRuleList& rules) {
        // The rules are saved before the window is built, so its start-up load reads them.
        SaveRuleList(rules, home.DataFolder() + "rules.dat");
        window = std::make_unique<TfrmMain>(TMainOptions{home.DataFolder(), home.SettingsFile()});
        window->show();
        QApplication::processEvents();
        // Prompts from start-up are dropped, so each test sees only what the run shows.
        prompts->shown.clear();
    }
    // count records: "shop0".."shopN" on even rows, "other" on odd rows.
    void FillFull(std::size_t count) {
        // Records go straight into the full-list table, and the length field is the name's size,
        // so "shop0" gets 5 and "other3" gets 6.
        TDomainTable& full = window->Session().kbmMemTable1();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = (i % 2 ? "other" : "shop") + std::to_string(i);
            full.AppendRecord(name, "com", "01/01/2027", static_cast<std::int32_t>(name.size()));
        }
    }
    std::string MatchFile() const { return home.DataFolder() + "mlist.dat"; }

    // Clicks Apply Rules and looks at the window each time the run processes events.
    TDuringRun Run() {
        TDuringRun seen;
        // Interval 0 fires the timer on each event-processing pass. Since click() returns only
        // after the run, every firing happens while the run pumps events.
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const QString text = Part<QLabel>(*window, "RzStatusPane2")->text();
            if (!text.isEmpty() &&
                (seen.progressTexts.isEmpty() || seen.progressTexts.back() != text))
                seen.progressTexts << text;
            const QCursor* cursor = QApplication::overrideCursor();
            seen.hourglass = cursor && cursor->shape() == Qt::WaitCursor;
            seen.pageControlEnabled = Part<QTabWidget>(*window, "PageControl1")->isEnabled();
            seen.applyEnabled = Part<QToolButton>(*window, "BtnApply")->isEnabled();
            seen.insertEnabled = Part<QToolButton>(*window, "RzToolButton1")->isEnabled();
            // The close request is made from inside the run, so the window's answer to it can be
            // observed.
            window->close();
            seen.stillOpenAfterClose = window->isVisible();
        });
        probe.start();
        Part<QToolButton>(*window, "BtnApply")->click();
        probe.stop();
        // If the run never processes events, every field keeps its default.
        return seen;
    }
    // Checks that the run gave back everything it took: no override cursor, enabled tabs, Apply,
    // EditRule1 and insert button, and both tables with controls enabled again.
    void ExpectUsable() {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(Part<QTabWidget>(*window, "PageControl1")->isEnabled());
        EXPECT_TRUE(Part<QToolButton>(*window, "BtnApply")->isEnabled());
        EXPECT_TRUE(Part<QAction>(*window, "EditRule1")->isEnabled());
        EXPECT_TRUE(Part<QToolButton>(*window, "RzToolButton1")->isEnabled());
        EXPECT_FALSE(window->Session().kbmMain().ControlsDisabled());
        EXPECT_FALSE(window->Session().kbmMemTable1().ControlsDisabled());
    }
};

TEST_F(ApplyRulesWindow, EmptyFullList) {
    Open({Rule("**")});
    // A stale match row shows that the run clears the match list even when the full list gives
    // nothing to walk.
    window->Session().kbmMain().AppendRecord("old", "com", "", 3);
    const TDuringRun seen = Run();
    EXPECT_TRUE(seen.progressTexts.isEmpty());
    EXPECT_TRUE(window->Session().kbmMain().IsEmpty());
    TDomainTable saved;
    saved.Open();
    TDomainListFile::Load(saved, MatchFile());
    EXPECT_TRUE(saved.IsEmpty());
    EXPECT_EQ(Part<QLabel>(*window, "RzStatusPane1")->text(), "Found 0 domains");
    ExpectUsable();
}

TEST_F(ApplyRulesWindow, NoCheckedRulesFindNothing) {
    // The only rule is unchecked, so no record can match.
    Open({Rule("**", "*", false)});
    FillFull(10);
    Run();
    EXPECT_TRUE(window->Session().kbmMain().IsEmpty());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("; ").toStdString();
}

TEST_F(ApplyRulesWindow, ThreeThousandRecordsShowOneProgressTextAndRefuseToClose) {
    Open({Rule("shop*")});
    FillFull(3000);
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabFull);
    // This filter hides every record, yet the run must still test all 3000.
    window->Session().kbmMemTable1().SetFilter(
        [](const TDomainTable&, TDomainTable::TRecordId) { return false; });
    const TDuringRun seen = Run();

    // Exactly one progress text for 3000 records.
    EXPECT_EQ(seen.progressTexts, QStringList{"Processing rules...3000"});
    EXPECT_TRUE(seen.hourglass);
    EXPECT_FALSE(seen.pageControlEnabled);
    EXPECT_FALSE(seen.applyEnabled);
    EXPECT_FALSE(seen.insertEnabled);
    EXPECT_TRUE(seen.stillOpenAfterClose) << "a close request during the run is refused";

    // The full-list filter went before the walk, so all 3000 were tested.
    EXPECT_FALSE(window->Session().kbmMemTable1().Filtered());
    // The even rows, shop0 through shop2998, match "shop*" and the odd "other" rows do not, which
    // gives 1500.
    EXPECT_EQ(window->Session().kbmMain().RecordCount(), 1500u);
    EXPECT_EQ(window->Session().kbmMain().Text(TDomainField::Domain), "shop0");
    EXPECT_EQ(window->ActiveTab(), kTabMatch);
    EXPECT_EQ(Part<QLabel>(*window, "RzStatusPane1")->text(), "Found 1500 domains");
    EXPECT_TRUE(Part<QLabel>(*window, "RzStatusPane2")->text().isEmpty());
    // After the run the progress pane is empty and the bar is back at 0.
    EXPECT_EQ(Part<QProgressBar>(*window, "RzProgressBar1")->value(), 0);
    TDomainTable saved;
    saved.Open();
    TDomainListFile::Load(saved, MatchFile());
    EXPECT_EQ(saved.RecordCount(), 1500u);
    ExpectUsable();

    // Twice in a row gives the same list; afterwards the window closes.
    Run();
    // The second run replaces the match list rather than adding to it, so the count stays 1500.
    EXPECT_EQ(window->Session().kbmMain().RecordCount(), 1500u);
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ApplyRulesWindow, AFailingRuleInTheMiddleLeavesTheMatchListAndItsFile) {
    // Only "other4001" gets past the keyword to the bad length cell, after the first
    // progress report.
    Open({Rule("shop*"), Rule("*other4001*", "=x")});
    // 6000 records put other4001, at position 4001, after record 3000.
    FillFull(6000);
    // A match record and its saved file from before the run, to show that both survive the error.
    window->Session().kbmMain().AppendRecord("kept", "net", "02/02/2027", 4);
    window->Session().Lists().SaveDomainLists();
    const std::string matchBytes = ReadWholeFile(MatchFile());

    const TDuringRun seen = Run();
    EXPECT_EQ(seen.progressTexts, QStringList{"Processing rules...3000"});
    // The failure surfaces as one error prompt carrying the conversion message.
    EXPECT_EQ(prompts->shown, QStringList{"error: 'x' is not a valid integer value"});
    ASSERT_EQ(window->Session().kbmMain().RecordCount(), 1u);
    EXPECT_EQ(window->Session().kbmMain().RecordOf(window->Session().kbmMain().RecordAtRow(0)),
              (TDomainRecord{"kept", "net", "02/02/2027", 4}));
    EXPECT_EQ(ReadWholeFile(MatchFile()), matchBytes);
    EXPECT_EQ(Part<QLabel>(*window, "RzStatusPane2")->text(), "Processing rules...3000")
        << "the last progress stays";
    ExpectUsable();
}

}  // namespace
}  // namespace norvale
