/*
 * Serves export and printing for the active tab's list. The constructor routes five commands
 * through GuardedCommand, enables them and adds them to ListCommands so they are switched off with
 * the others during a long run. The export dialog and the three report forms are created on first
 * use and then reused. Each report form is bound to the table of its own list. Preview and print
 * both refresh the report's extra columns from ReportColumns just before they run.
 */
#include "app/TOutputController.h"

#include <QAction>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

#include "app/TMainShell.h"
#include "output/ui/exportU.h"
#include "output/ui/repdraftsU.h"
#include "output/ui/reportfullU.h"
#include "output/ui/reportsU.h"
#include "session/TSession.h"
#include "util/ui/TPrompts.h"

namespace norvale {

TOutputController::TOutputController(TSession& session, TMainShell& shell)
    : QObject(shell.window), session_(session), shell_(shell) {
    QWidget* parent = shell_.window;
    // Wraps a member handler with GuardedCommand, using the window as the parent, so every
    // connection below is made the same way.
    const auto command = [this, parent](void (TOutputController::*handler)()) {
        return GuardedCommand(parent, this, handler);
    };
    connect(shell_.SaveAs1, &QAction::triggered, this, command(&TOutputController::SaveAs1Click));
    connect(shell_.BtnPrintPreview, &QToolButton::clicked, this,
            command(&TOutputController::BtnPrintPreviewClick));
    connect(shell_.ProntPreview1, &QAction::triggered, this,
            command(&TOutputController::ProntPreview1Click));
    connect(shell_.BtnPrint, &QToolButton::clicked, this,
            command(&TOutputController::BtnPrintClick));
    connect(shell_.Print1, &QAction::triggered, this, command(&TOutputController::Print1Click));
    for (QObject* item :
         std::initializer_list<QObject*>{shell_.SaveAs1, shell_.BtnPrintPreview,
                                         shell_.ProntPreview1, shell_.BtnPrint, shell_.Print1}) {
        TCommandGroup::SetEnabled(item, true);
        shell_.ListCommands.Add(item);
    }
}

void TOutputController::SaveAs1Click() {
    // frmExport_ is a QPointer, so it turns null if the dialog is destroyed. A new dialog is then
    // bound to the list of the tab active at that moment. While the dialog lives, it keeps the
    // list it was created with.
    if (!frmExport_)
        frmExport_ = new TfrmExport(session_.Lists().ForTab(shell_.ActiveTab()), shell_.window);
    frmExport_->exec();
}

TfrmExport* TOutputController::ExportDialog() const {
    return frmExport_;
}

TfrmReport& TOutputController::ReportForm(int tab) {
    // Any tab other than kTabFull and kTabDrafts, including the match tab, gets the match-list
    // report.
    switch (tab) {
        case kTabFull:
            if (!frmReportFull_)
                frmReportFull_ = new TfrmReportFull(session_.kbmMemTable1(), shell_.window);
            return *frmReportFull_;
        case kTabDrafts:
            if (!frmRepDrafts_)
                frmRepDrafts_ = new TfrmRepDrafts(session_.kbmDraft(), shell_.window);
            return *frmRepDrafts_;
        default:
            if (!frmReport_)
                frmReport_ = new TfrmReport(session_.kbmMain(), shell_.window);
            return *frmReport_;
    }
}

void TOutputController::BtnPrintPreviewClick() {
    TfrmReport& form = ReportForm(shell_.ActiveTab());
    // With no ReportColumns callback set, the report gets an empty list and shows only the
    // record's own columns.
    form.SetExtraColumns(ReportColumns ? ReportColumns(shell_.ActiveTab())
                                       : std::vector<TColumn>{});
    // The guard is held on the form's table for the whole preview and released when the function
    // returns.
    const TControlsSuspended suspended(form.Table());
    form.Preview();
}

void TOutputController::BtnPrintClick() {
    TfrmReport& form = ReportForm(shell_.ActiveTab());
    form.SetExtraColumns(ReportColumns ? ReportColumns(shell_.ActiveTab())
                                       : std::vector<TColumn>{});
    const TControlsSuspended suspended(form.Table());
    // The dialog is created once and kept, so a printer chosen once is offered again on the next
    // Print.
    if (!PrinterSetupDialog1)
        PrinterSetupDialog1 = new QPrintDialog(shell_.window);
    // If the printer setup is cancelled, the function returns before the form takes any printer
    // settings.
    if (!TfrmReport::Dialogs().ExecPrinterSetup(*PrinterSetupDialog1))
        return;
    form.TakePrinterSettings(*PrinterSetupDialog1->printer());
    form.Print();
}

}  // namespace norvale
