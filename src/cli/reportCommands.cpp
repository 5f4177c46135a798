// norvale-cli report: the printed report of a list, written as a PDF file.
#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <string>

#include "cli/TCli.h"
#include "cli/TCliArgs.h"
#include "domains/TDomainLists.h"
#include "output/qt/TReportPainter.h"
#include "util/TFileIO.h"

namespace norvale {

namespace {

struct TReportArgs {
    TListTab list = kTabMatch;
    std::string pdf;
};

TReportArgs ParseReportArgs(const std::vector<std::string>& args) {
    const TCliArgs given("report", args, {{"--list", true}, {"--pdf", true}});
    TReportArgs result;
    if (const auto list = given.Value("--list"))
        result.list = TCliContext::ListForOption("report", *list);
    const auto pdf = given.Value("--pdf");
    if (pdf && pdf->empty())
        given.Fail("--pdf needs a file name");
    if (!pdf)
        given.Fail("--pdf FILE is required");
    result.pdf = *pdf;
    return result;
}

// Only reads the list, so it takes no lock; a damaged list file is reported, not
// moved aside, since moving it would be a write behind the desktop program's back.
int ReportCommand(TCliContext& context) {
    const TReportArgs args = ParseReportArgs(context.Args());
    TSession& session = context.Session();
    session.LoadList(args.list);
    const TDomainTable& table = session.Lists().ForTab(args.list);

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setCreator(QStringLiteral("Norvale"));
        writer.setTitle(QStringLiteral("List of Domains"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        TReportPainter::PaintReport(writer, table, TReportPainter::CurrentDateText());
    }
    // Whole or not at all: a reader never sees half a report.
    WriteFileAtomically(
        args.pdf, std::string_view(pdf.data().constData(), static_cast<std::size_t>(pdf.size())),
        kModeFromUmask);
    return kExitOk;
}

const TCliCommand kReportCommand(
    "report",
    {"report [--list match|full|drafts] --pdf FILE",
     "                       the printed report of the list (default: match) as a PDF file"},
    ReportCommand);

}  // namespace

}  // namespace norvale
