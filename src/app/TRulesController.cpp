/*
 * Connects the rule editor and the rule list view to the session's rules. The constructor puts the
 * editor into the left pane and the list under the rule strip. It gives each command (insert,
 * delete, apply) a single guarded handler shared by all of that command's buttons, menu items and
 * signals, and adds them all to ListCommands. Startup loads the extension checks, then the default
 * rules, and then shows them; Close stores both. Inserts, deletes and clears change the view and
 * the session one after the other, so their rows stay in step. Apply runs the session's rule pass
 * and reports its progress in the status bar.
 */
#include "app/TRulesController.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/TGridsController.h"
#include "app/TMainShell.h"
#include "rules/TApplyRun.h"
#include "rules/TExtensionChecks.h"
#include "rules/TRuleBuilder.h"
#include "rules/ui/TRuleEditor.h"
#include "rules/ui/TRuleListView.h"
#include "session/TSession.h"
#include "util/ENorvaleError.h"
#include "util/TRegistry.h"
#include "util/qt/TQtText.h"
#include "util/ui/TPrompts.h"

namespace norvale {

TRulesController::TRulesController(TSession& session, TMainShell& shell, TGridsController& grids)
    : QObject(shell.window), session_(session), shell_(shell), grids_(grids) {
    ruleEditor_ = new TRuleEditor(shell_.pLeft);
    shell_.pLeft->layout()->addWidget(ruleEditor_);
    lv_ = new TRuleListView(shell_.pRight);
    // The cast depends on pRight's layout being a QVBoxLayout. Stretch 1 gives the list all the
    // height left under the fixed-height rule strip.
    static_cast<QVBoxLayout*>(shell_.pRight->layout())->addWidget(lv_, 1);
    connect(lv_, &TRuleListView::CheckToggled, this, [this](int row, bool checked) {
        session_.SetRuleChecked(static_cast<std::size_t>(row), checked);
    });
    // After a drag, the session's whole rule list is replaced with the view's rows in their new
    // order.
    connect(lv_, &TRuleListView::RowsReordered, this,
            [this] { session_.ReplaceRules(lv_->Rows()); });
    // A rule's values back in the editor, to insert a variant of it.
    connect(lv_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const int row = lv_->indexOfTopLevelItem(item);
        // Item positions that do not map to a session rule, such as -1, are ignored.
        if (row >= 0 && static_cast<std::size_t>(row) < session_.Rules().size())
            ruleEditor_->SetValues(EditorValuesOf(session_.Rules()[static_cast<std::size_t>(row)]));
    });

    popup_ = new QMenu(lv_);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* SelectAll1 = popup_->addAction(QStringLiteral("Select &All"));
    SelectAll1->setObjectName(QStringLiteral("SelectAll1"));
    QAction* Deselectall1 = popup_->addAction(QStringLiteral("D&eselect all"));
    Deselectall1->setObjectName(QStringLiteral("Deselectall1"));
    popup_->addSeparator();
    QAction* Deleteselected1 = popup_->addAction(QStringLiteral("&Delete selected"));
    Deleteselected1->setObjectName(QStringLiteral("Deleteselected1"));
    QAction* ClearAll1 = popup_->addAction(QStringLiteral("&Clear All"));
    ClearAll1->setObjectName(QStringLiteral("ClearAll1"));
    lv_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is mapped from the viewport, since a scroll area's context-menu signal gives
    // its point in viewport coordinates.
    connect(lv_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popup_->popup(lv_->viewport()->mapToGlobal(pos)); });

    QWidget* parent = shell_.window;
    const auto command = [this, parent](void (TRulesController::*handler)()) {
        return GuardedCommand(parent, this, handler);
    };
    // One guarded handler per command, shared by every entry point. Insert has four (two buttons,
    // the Edit item, the editor's button), delete has five, and apply has two.
    const auto insert = command(&TRulesController::BtnInsertRecordClick);
    const auto remove = command(&TRulesController::BtnDeleteRecordClick);
    const auto apply = command(&TRulesController::BtnApplyClick);
    for (QToolButton* button : {shell_.BtnInsertRecord, shell_.RzToolButton1})
        connect(button, &QToolButton::clicked, this, insert);
    connect(shell_.Update1, &QAction::triggered, this, insert);
    connect(ruleEditor_->bInsRule, &QPushButton::clicked, this, insert);
    for (QToolButton* button : {shell_.BtnDeleteRecord, shell_.RzToolButton2})
        connect(button, &QToolButton::clicked, this, remove);
    for (QAction* action : {shell_.DeleteRule1, Deleteselected1})
        connect(action, &QAction::triggered, this, remove);
    connect(lv_, &TRuleListView::DeleteRequested, this, remove);
    connect(shell_.BtnApply, &QToolButton::clicked, this, apply);
    connect(shell_.EditRule1, &QAction::triggered, this, apply);
    connect(ClearAll1, &QAction::triggered, this, command(&TRulesController::ClearAll1Click));
    connect(SelectAll1, &QAction::triggered, this, command(&TRulesController::SelectAll1Click));
    connect(Deselectall1, &QAction::triggered, this, command(&TRulesController::Deselectall1Click));

    // All 13 entry points are enabled, including the hidden toolbar buttons, and all are added to
    // ListCommands.
    for (QObject* item : std::initializer_list<QObject*>{
             shell_.BtnInsertRecord, shell_.RzToolButton1, shell_.Update1, ruleEditor_->bInsRule,
             shell_.BtnDeleteRecord, shell_.RzToolButton2, shell_.DeleteRule1, Deleteselected1,
             ClearAll1, SelectAll1, Deselectall1, shell_.BtnApply, shell_.EditRule1}) {
        TCommandGroup::SetEnabled(item, true);
        shell_.ListCommands.Add(item);
    }
}

// Each load runs as its own step, extension checks before rules. ShowRules runs outside runStep,
// after both steps.
void TRulesController::Startup(const std::function<void(const std::function<void()>&)>& runStep) {
    // 7. The extension check marks.
    runStep([this] { LoadExtensionChecks(); });
    // 6, 8 to 10. The rules file, when there is one, as the default set; the active
    //    rules follow it (they start empty).
    runStep([this] { session_.LoadDefaultRules(); });
    ShowRules();
}

void TRulesController::Close() {
    // Both run: a failed store of the check marks must not lose the rule list.
    std::string problem;
    // If storing the check marks fails, the failure is remembered, SaveRules still runs, and then
    // the failure is thrown again as ENorvaleError.
    try {
        SaveExtensionChecks();
    } catch (const std::exception& e) {
        problem = e.what();
    }
    // Whichever set is current: check changes in an open set must not vanish at close.
    session_.SaveRules();
    if (!problem.empty())
        throw ENorvaleError(problem);
}

void TRulesController::ShowRules() {
    lv_->SetRows(session_.Rules());
    shell_.lblRuleSet->setText(ToQ(session_.RuleSetTitle()));
}

void TRulesController::BtnInsertRecordClick() {
    if (session_.InLongRun())
        return;  // the active rules are in use by the run
    const TRule rule = BuildRule(ruleEditor_->Values());
    // The rule is added at the end of the view and then at the end of the session, so row numbers
    // stay equal.
    lv_->AppendRule(rule);
    session_.InsertRule(rule);
}

void TRulesController::BtnDeleteRecordClick() {
    if (session_.InLongRun())
        return;
    // A negative value means no row is selected.
    const int k = lv_->SelectedRow();
    if (k < 0) {
        TPrompts::Information(shell_.window,
                              QStringLiteral("      Please select rule to delete.      "));
        return;
    }
    lv_->RemoveRow(k);
    session_.DeleteRule(static_cast<std::size_t>(k));
    lv_->setFocus();
    const int count = lv_->topLevelItemCount();
    // The selection moves to the row above the deleted one. For example, removing row 3 of 5
    // leaves 4 rows and selects row 2. Removing row 0 of 3 selects the new row 0. Removing the
    // only row selects nothing.
    if (k - 1 >= 0 && k - 1 < count)
        lv_->SelectRow(k - 1);
    else if (k < count)
        lv_->SelectRow(k);
}

void TRulesController::ClearAll1Click() {
    if (session_.InLongRun())
        return;
    if (!TPrompts::Confirm(shell_.window, QStringLiteral("Delete all rules?")))
        return;
    // After the user confirms, the view is emptied first and then the session's rules are cleared.
    lv_->SetRows({});
    session_.ClearRules();
}

void TRulesController::SelectAll1Click() {
    lv_->SetAllChecked(true);
}

void TRulesController::Deselectall1Click() {
    lv_->SetAllChecked(false);
}

void TRulesController::LoadExtensionChecks() {
    // The namespace prefix is needed because this member function has the same name as the free
    // function and would otherwise hide it.
    TRegistry registry(session_.Store());
    ruleEditor_->ApplyExtensionChecks(norvale::LoadExtensionChecks(registry));
}

void TRulesController::SaveExtensionChecks() {
    TRegistry registry(session_.Store());
    norvale::SaveExtensionChecks(registry, ruleEditor_->ExtensionChecks());
}

// The hourglass is limited to the inner block, so it is gone before the status bar is reset at the
// end.
void TRulesController::BtnApplyClick() {
    if (session_.InLongRun())
        return;
    QProgressBar* bar = shell_.RzProgressBar1;
    {
        const THourglass hourglass;
        shell_.PageControl1->setCurrentIndex(kTabMatch);
        // Switches to the match tab and clears the full list's grid filter before the rule pass
        // starts.
        grids_.ClearGridFilter(kTabFull);
        const std::size_t total = session_.kbmMemTable1().RecordCount();
        // The maximum is at least 1. With zero records the range is 0 to 1, not 0 to 0, which a
        // QProgressBar would show as a busy indicator.
        bar->setRange(0, static_cast<int>(std::max<std::size_t>(total, 1)));
        bar->setValue(0);
        session_.ApplyRules([this, bar](std::size_t recordNumber) {
            shell_.RzStatusPane2->setText(ToQ(ProcessingRulesText(recordNumber)));
            bar->setValue(static_cast<int>(recordNumber));
            bar->repaint();
            // processEvents lets the window repaint and take input during the pass. Every handler
            // in this class that changes rules returns early while session_.InLongRun() holds.
            QCoreApplication::processEvents();
        });
    }
    // After the run, the bar is shown full, the per-record text is cleared, the domain count is
    // shown if a callback is set, and then the bar goes back to zero.
    bar->setValue(bar->maximum());
    shell_.RzStatusPane2->clear();
    if (shell_.ShowDomainCount)
        shell_.ShowDomainCount();
    bar->setValue(0);
}

}  // namespace norvale
