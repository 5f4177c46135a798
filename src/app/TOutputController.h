#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "domains/TColumn.h"

class QPrintDialog;

namespace norvale {

class TSession;
struct TMainShell;
class TfrmExport;
class TfrmReport;

// Output on the main window: the export dialog, and the printed report of the active
// tab's list with its preview and the printer choice.
class TOutputController : public QObject {
    Q_OBJECT

public:
    TOutputController(TSession& session, TMainShell& shell);

    void SaveAs1Click();
    void BtnPrintPreviewClick();
    void BtnPrintClick();
    void ProntPreview1Click() { BtnPrintPreviewClick(); }
    void Print1Click() { BtnPrintClick(); }

    // The report form of the tab's list, created hidden on first use and kept.
    TfrmReport& ReportForm(int tab);
    // The export dialog while it is shown.
    TfrmExport* ExportDialog() const;
    // The columns a tab's report adds to the record's own (those its grid shows).
    std::function<std::vector<TColumn>(int tab)> ReportColumns;

private:
    TSession& session_;
    TMainShell& shell_;
    QPointer<TfrmExport> frmExport_;
    TfrmReport* frmReport_ = nullptr;      // match list
    TfrmReport* frmReportFull_ = nullptr;  // full list
    TfrmReport* frmRepDrafts_ = nullptr;   // draft list
    // The printer-setup dialog; its printer is the choice the next Print starts from.
    QPrintDialog* PrinterSetupDialog1 = nullptr;
};

}  // namespace norvale
