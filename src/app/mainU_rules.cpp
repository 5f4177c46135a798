// The rule list, the rule editor and Apply Rules on the main window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/mainU.h"
#include "rules/TApplyRun.h"
#include "rules/TExtensionChecks.h"
#include "rules/TRuleBuilder.h"
#include "rules/TRuleListFile.h"
#include "rules/ui/TRuleEditor.h"
#include "rules/ui/TRuleListView.h"
#include "util/ENorvaleError.h"
#include "util/TFileIO.h"
#include "util/TRegistry.h"
#include "util/qt/TQtText.h"
#include "util/ui/TPrompts.h"

namespace norvale {

namespace {
// Runs its action when the scope ends, on every path.
template <typename F>
class TFinally {
public:
    // Holds the action by value and runs it from the destructor, so it runs both on normal exit
    // and while an exception unwinds. Copying is deleted so the action runs only once.
    explicit TFinally(F f) : f_(std::move(f)) {}
    ~TFinally() { f_(); }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F f_;
};
}  // namespace

// Creates the rule editor, the rule list and its context menu, and connects every way of
// inserting, deleting and applying rules to three shared handlers.
void TfrmMain::WireRules() {
    RuleEditor = new TRuleEditor(pLeft);
    pLeft->layout()->addWidget(RuleEditor);

    LV = new TRuleListView(pRight);
    // The right pane's layout is assumed to be a QVBoxLayout; the stretch factor of 1 lets the
    // list take the spare height.
    static_cast<QVBoxLayout*>(pRight->layout())->addWidget(LV, 1);

    PopupMenu1 = new QMenu(LV);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SelectAll1 = PopupMenu1->addAction(QStringLiteral("Select All"));
    SelectAll1->setObjectName(QStringLiteral("SelectAll1"));
    Deselectall1 = PopupMenu1->addAction(QStringLiteral("Deselect all"));
    Deselectall1->setObjectName(QStringLiteral("Deselectall1"));
    PopupMenu1->addSeparator();
    Deleteselected1 = PopupMenu1->addAction(QStringLiteral("Delete selected"));
    Deleteselected1->setObjectName(QStringLiteral("Deleteselected1"));
    ClearAll1 = PopupMenu1->addAction(QStringLiteral("Clear All"));
    ClearAll1->setObjectName(QStringLiteral("ClearAll1"));
    LV->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is mapped from the viewport, which is where Qt reports it for item views, so
    // the menu opens under the pointer.
    connect(LV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(LV->viewport()->mapToGlobal(pos)); });

    // Each handler runs inside RunCommand. Insert is reached from two toolbar buttons, Update1 and
    // the editor's bInsRule button. Delete is reached from two buttons, two actions and the list's
    // DeleteRequested signal.
    const auto insert = [this] { RunCommand(this, [this] { BtnInsertRecordClick(); }); };
    const auto remove = [this] { RunCommand(this, [this] { BtnDeleteRecordClick(); }); };
    const auto apply = [this] { RunCommand(this, [this] { BtnApplyClick(); }); };
    for (QToolButton* button : {BtnInsertRecord, RzToolButton1})
        connect(button, &QToolButton::clicked, this, insert);
    connect(Update1, &QAction::triggered, this, insert);
    connect(RuleEditor->bInsRule, &QPushButton::clicked, this, insert);
    for (QToolButton* button : {BtnDeleteRecord, RzToolButton2})
        connect(button, &QToolButton::clicked, this, remove);
    for (QAction* action : {DeleteRule1, Deleteselected1})
        connect(action, &QAction::triggered, this, remove);
    connect(LV, &TRuleListView::DeleteRequested, this, remove);
    connect(BtnApply, &QToolButton::clicked, this, apply);
    connect(EditRule1, &QAction::triggered, this, apply);
    connect(ClearAll1, &QAction::triggered, this,
            [this] { RunCommand(this, [this] { ClearAll1Click(); }); });
    connect(SelectAll1, &QAction::triggered, this,
            [this] { RunCommand(this, [this] { SelectAll1Click(); }); });
    connect(Deselectall1, &QAction::triggered, this,
            [this] { RunCommand(this, [this] { Deselectall1Click(); }); });

    // Each rule command is enabled and registered as a list command. qobject_cast decides whether
    // it is an action or a widget; an object that is neither is only registered.
    for (QObject* command : std::initializer_list<QObject*>{
             BtnInsertRecord, RzToolButton1, Update1, RuleEditor->bInsRule, BtnDeleteRecord,
             RzToolButton2, DeleteRule1, Deleteselected1, ClearAll1, SelectAll1, Deselectall1,
             BtnApply, EditRule1}) {
        if (auto* action = qobject_cast<QAction*>(command))
            action->setEnabled(true);
        if (auto* widget = qobject_cast<QWidget*>(command))
            widget->setEnabled(true);
        RegisterListCommand(command);
    }
}

// Each step runs through RunStartupStep, so a failing step's message goes to StartupProblems. The
// rule rows must be loaded before the active rules are built from them.
void TfrmMain::StartupRules() {
    // 6. ActiveKeywords starts empty.
    LVChecked.Clear();
    // 7. The extension check marks.
    RunStartupStep([this] { LoadExtensionChecks(); });
    // 8. The rules file, when there is one.
    RunStartupStep([this] {
        const std::string path = RulesFilePath();
        // A missing rules file is not a problem; the list stays as it is.
        if (!FileExists(path))
            return;
        try {
            LoadRuleListInto(path);
        } catch (const std::exception&) {
            // An unreadable rules file would be overwritten by the empty list at the
            // next save; move it out of the way first.
            KeepAside(path);
            // The exception is rethrown after the file is set aside, so the step still counts as
            // failed.
            throw;
        }
    });
    // 9, 10. The default set is current; the active rules follow the list.
    DefaultSetActive = true;
    RunStartupStep([this] { BuildActiveRules(); });
}

// Clears the active keywords, stores the check marks and saves the rule list to the current set's
// file. A failure to store the check marks is held and rethrown as ENorvaleError only after
// SaveRules has run. An exception from SaveRules itself leaves at once.
void TfrmMain::CloseRules() {
    LVChecked.Clear();
    // Both run: a failed store of the check marks must not lose the rule list.
    std::string problem;
    try {
        SaveExtensionChecks();
    } catch (const std::exception& e) {
        problem = e.what();
    }
    // Whichever set is current: check changes in an open set must not vanish at close.
    SaveRules();
    if (!problem.empty())
        throw ENorvaleError(problem);
}

// ---- the rule list and its file ----

TRuleList TfrmMain::RuleListRows() const {
    return LV->Rows();
}

void TfrmMain::SetRuleListRows(const TRuleList& rows) {
    LV->SetRows(rows);
}

// The loaded rows replace whatever the list showed; the active rules are not rebuilt here.
void TfrmMain::LoadRuleListInto(const std::string& path) {
    // A damaged file loads what it can, silently; LoadRuleList has kept its original.
    TRuleListLoad load = LoadRuleList(path);
    SetRuleListRows(load.rules);
}

std::string TfrmMain::RulesFilePath() const {
    return Folder.FilePath("rules.dat");
}

// The default set lives in rules.dat in the data folder; any other set is the file named by
// CurrentSetFile in the sets folder.
std::string TfrmMain::CurrentRuleListPath() const {
    return DefaultSetActive ? RulesFilePath() : Folder.SetsFolder() + CurrentSetFile;
}

void TfrmMain::SaveRules() {
    SaveRuleList(RuleListRows(), CurrentRuleListPath());
}

// LVChecked is rebuilt from the list's rows as they are now; BtnApplyClick calls this again before
// each run.
void TfrmMain::BuildActiveRules() {
    LVChecked.BuildActiveRules(RuleListRows());
}

// ---- commands ----

void TfrmMain::BtnInsertRecordClick() {
    if (InLongRun())
        return;  // the active rules are in use by the run
    // The rule is built from the editor's values and appended. The active rules are rebuilt before
    // the list is saved.
    LV->AppendRule(BuildRule(RuleEditor->Values()));
    BuildActiveRules();
    SaveRules();
}

void TfrmMain::BtnDeleteRecordClick() {
    if (InLongRun())
        return;
    const int k = LV->SelectedRow();
    if (k < 0) {
        TPrompts::Information(this, QStringLiteral("      Please select rule to delete.      "));
        return;
    }
    LV->RemoveRow(k);
    BuildActiveRules();
    SaveRules();
    LV->setFocus();
    // After removal, the row above gets the selection; when the first row was removed, the row
    // that moved into its place is selected. With five rows, deleting row 3 selects row 2,
    // deleting row 0 selects the new row 0, and deleting the only row selects nothing.
    const int count = LV->topLevelItemCount();
    if (k - 1 >= 0 && k - 1 < count)
        LV->SelectRow(k - 1);
    else if (k < count)
        LV->SelectRow(k);
}

// Asks first, then empties the list and writes the empty list to the current set's file.
void TfrmMain::ClearAll1Click() {
    if (InLongRun())
        return;
    if (!TPrompts::Confirm(this, QStringLiteral("Delete all rules?")))
        return;
    LV->SetRows({});
    SaveRules();
}

void TfrmMain::SelectAll1Click() {
    LV->SetAllChecked(true);
}

void TfrmMain::Deselectall1Click() {
    LV->SetAllChecked(false);
}

// The free function is qualified with norvale:: because this member has the same name and would
// otherwise hide it.
void TfrmMain::LoadExtensionChecks() {
    TRegistry registry(*Store);
    RuleEditor->ApplyExtensionChecks(norvale::LoadExtensionChecks(registry));
}

void TfrmMain::SaveExtensionChecks() {
    TRegistry registry(*Store);
    norvale::SaveExtensionChecks(registry, RuleEditor->ExtensionChecks());
}

void TfrmMain::BtnApplyClick() {
    if (InLongRun())
        return;
    TDomainTable& full = kbmMemTable1();
    TDomainTable& match = kbmMain();
    TDomainTable built;
    {
        // The inner scope holds the run: the wait cursor, the long run, the match tab shown, and
        // the tabs and both tables' controls disabled. The TFinally undoes all of these when the
        // scope ends, including when ApplyRules throws.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        BeginLongRun();
        PageControl1->setCurrentIndex(kTabMatch);
        PageControl1->setEnabled(false);
        match.DisableControls();
        full.DisableControls();
        const TFinally restore([&] {
            match.EnableControls();
            full.EnableControls();
            PageControl1->setEnabled(true);
            QApplication::restoreOverrideCursor();
            EndLongRun();
        });

        // The full list's filter is cleared so that every record is counted and passed to the
        // rules.
        ClearGridFilter(kTabFull);
        const std::size_t total = full.RecordCount();
        // The maximum is at least 1, because a range of 0 to 0 makes the bar show a busy
        // indicator; an empty list gets a range of 0 to 1.
        RzProgressBar1->setRange(0, static_cast<int>(std::max<std::size_t>(total, 1)));
        RzProgressBar1->setValue(0);
        BuildActiveRules();
        // The match list and mlist.dat keep their content until the run has ended well.
        built = ApplyRules(full, LVChecked, [this](std::size_t recordNumber) {
            RzStatusPane2->setText(ToQ(ProcessingRulesText(recordNumber)));
            RzProgressBar1->setValue(static_cast<int>(recordNumber));
            RzProgressBar1->repaint();
            // Processing events lets the status pane and the bar repaint during the run, while the
            // disabled tabs keep the user from switching lists.
            QCoreApplication::processEvents();
        });
    }
    RzProgressBar1->setValue(RzProgressBar1->maximum());
    // The built table replaces the match list in one step, and then both lists are saved.
    match.ReplaceContent(std::move(built));
    Lists->SaveDomainLists();
    RzStatusPane2->clear();
    match.First();
    full.First();
    ShowDomainCount();
    RzProgressBar1->setValue(0);
}

}  // namespace norvale
