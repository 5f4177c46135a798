#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "domains/TColumn.h"

class QPrintDialog;
class QPrinter;

namespace norvale {

class TDomainTable;
class TReportPreview;

// The two dialogs a report meets, the preview window and the printer-setup dialog.
// Both block while they are open, so GUI tests install their own answers here.
class IReportDialogs {
public:
    virtual ~IReportDialogs() = default;
    // Shows the preview; returns when the user closes it.
    virtual void ExecPreview(TReportPreview& dialog) = 0;
    // Shows the printer-setup dialog; true for OK, false for Cancel.
    virtual bool ExecPrinterSetup(QPrintDialog& dialog) = 0;
};

// The report form of the match list, and the report that the full-list and draft
// forms share: it owns the report's printer settings and prints or previews what its
// table yields. Created hidden on first use and kept; never shown itself.
class TfrmReport : public QWidget {
    Q_OBJECT

public:
    explicit TfrmReport(TDomainTable& table, QWidget* parent = nullptr);
    ~TfrmReport() override;

    TDomainTable& Table() const { return table_; }
    // The report's printer settings; A4 portrait until the printer dialog says otherwise.
    QPrinter& Printer() const { return *printer_; }
    // Printer, number of copies and orientation as the printer-setup dialog left them.
    void TakePrinterSettings(const QPrinter& chosen);

    // The preview window over every page; returns when it is closed.
    void Preview();
    // Prints to the report's printer; a report of more than
    // TReportLayout::kPagesWithoutAsking pages only when the user confirms its size in
    // a question over asker (the report's owner when none). False when the user
    // declined.
    bool Print(QWidget* asker = nullptr);
    // Paints every page of the report on printer, copies times over.
    void PaintReport(QPrinter* printer, int copies = 1) const;
    // Columns the report shows after the record's own (the insight columns its list's
    // grid shows); none at first.
    void SetExtraColumns(std::vector<TColumn> columns) { extraColumns_ = std::move(columns); }
    const std::vector<TColumn>& ExtraColumns() const { return extraColumns_; }

    static IReportDialogs& Dialogs();
    // Replaces the dialogs (tests); nullptr restores the real ones.
    static void SetDialogs(std::unique_ptr<IReportDialogs> dialogs);

protected:
    TfrmReport(TDomainTable& table, const QString& caption, QWidget* parent);

private:
    // Print from the preview: the printer-setup dialog on the report's own printer,
    // then Print. True when it printed.
    bool PrintFromPreview(TReportPreview& preview);

    TDomainTable& table_;
    std::unique_ptr<QPrinter> printer_;
    std::vector<TColumn> extraColumns_;
};

}  // namespace norvale
