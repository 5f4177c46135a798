// The report forms on the main window: which list, preview, print, and the grid's
// bound views released on every path. The dialogs are answered by a fake, since the
// real ones block until a person closes them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <memory>

#include "app/TDomainGrid.h"
#include "app/TGridsController.h"
#include "app/TOutputController.h"
#include "app/mainU.h"
#include "domains/TDomainListFile.h"
#include "output/ui/TReportPageView.h"
#include "output/ui/TReportPreview.h"
#include "output/ui/repdraftsU.h"
#include "output/ui/reportfullU.h"
#include "output/ui/reportsU.h"
#include "support/TPdfWords.h"
#include "support/TTempDir.h"
#include "support/qt/TScriptedPrompts.h"
#include "support/qt/TWindowParts.h"
#include "util/ENorvaleError.h"
#include "util/TFileIO.h"

namespace norvale {
namespace {

using test::FindPart;
using test::Part;

using test::ReadPdfWords;
using test::TIsolatedHome;
using test::TScriptedPromptsScope;

class TFakeReportDialogs : public IReportDialogs {
public:
    std::function<void(TReportPreview&)> onPreview = [](TReportPreview&) {};
    std::function<bool(QPrintDialog&)> onSetup = [](QPrintDialog&) { return false; };
    int previews = 0;
    int setups = 0;

    void ExecPreview(TReportPreview& dialog) override {
        ++previews;
        onPreview(dialog);
    }
    bool ExecPrinterSetup(QPrintDialog& dialog) override {
        ++setups;
        return onSetup(dialog);
    }
};

void WriteList(const std::string& path, const std::string& prefix, int count) {
    TDomainTable table;
    table.Open();
    for (int i = 0; i < count; ++i)
        table.AppendRecord(prefix + std::to_string(1000 + i), i % 2 ? "net" : "com", "12/24/2026",
                           4 + i % 9);
    TDomainListFile::Save(table, path);
}

class TReportFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const TDataFolder folder(home.DataFolder());
        folder.EnsureDataFolder();
        WriteList(folder.FilePath("mlist.dat"), "match", 3);
        WriteList(folder.FilePath("dlist.dat"), "full", 117);
        WriteList(folder.FilePath("draft.dat"), "draft", 50);
        window = std::make_unique<TfrmMain>();
        auto owned = std::make_unique<TFakeReportDialogs>();
        dialogs = owned.get();
        TfrmReport::SetDialogs(std::move(owned));
    }
    void TearDown() override {
        window.reset();
        TfrmReport::SetDialogs(nullptr);
    }

    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    std::unique_ptr<TfrmMain> window;
    TFakeReportDialogs* dialogs = nullptr;
};

TEST_F(TReportFormsTest, TheReportAddsTheInsightColumnsItsGridShows) {
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabFull);
    window->Grids().GridForTab(kTabFull)->ShowColumns("score,words");
    Part<QToolButton>(*window, "BtnPrintPreview")->click();
    const std::vector<TColumn>& extra = window->Output().ReportForm(kTabFull).ExtraColumns();
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(extra[0], kWordsColumn);  // in the grid's order
    EXPECT_EQ(extra[1], kScoreColumn);
    // The match grid shows none: its report is as it always was.
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabMatch);
    Part<QToolButton>(*window, "BtnPrintPreview")->click();
    EXPECT_TRUE(window->Output().ReportForm(kTabMatch).ExtraColumns().empty());
    EXPECT_EQ(dialogs->previews, 2);
}

TEST_F(TReportFormsTest, PreviewShowsTheActiveTabsListInAFormMadeOnceAndKept) {
    const struct {
        int tab;
        const char* caption;
        int pages;
    } cases[] = {{kTabMatch, "Report", 1}, {kTabFull, "Report Full", 3}, {kTabDrafts, "Drafts", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(c.tab);
        TDomainTable& table = window->Session().Lists().ForTab(c.tab);
        int pages = 0;
        bool suspended = false;
        QString title;
        dialogs->onPreview = [&](TReportPreview& dialog) {
            suspended = table.ControlsDisabled();
            title = dialog.windowTitle();
            pages = static_cast<int>(dialog.Layout().PageCount());
        };
        ASSERT_TRUE(Part<QToolButton>(*window, "BtnPrintPreview")->isEnabled());
        Part<QToolButton>(*window, "BtnPrintPreview")->click();
        EXPECT_EQ(pages, c.pages);
        EXPECT_TRUE(suspended);
        EXPECT_FALSE(table.ControlsDisabled());
        EXPECT_EQ(title, c.caption);

        TfrmReport* form = &window->Output().ReportForm(c.tab);
        EXPECT_EQ(&form->Table(), &table);
        EXPECT_EQ(form->windowTitle(), c.caption);
        EXPECT_FALSE(form->isVisible());
        // The menu twin runs the same command on the same, kept form.
        pages = 0;
        Part<QAction>(*window, "ProntPreview1")->trigger();
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(&window->Output().ReportForm(c.tab), form);
    }
    EXPECT_NE(dynamic_cast<TfrmReportFull*>(&window->Output().ReportForm(kTabFull)), nullptr);
    EXPECT_NE(dynamic_cast<TfrmRepDrafts*>(&window->Output().ReportForm(kTabDrafts)), nullptr);
    EXPECT_EQ(dialogs->previews, 6);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();

    // A long run turns the commands off.
    {
        const TSession::TLongRun run(window->Session());
        EXPECT_FALSE(Part<QToolButton>(*window, "BtnPrintPreview")->isEnabled());
        EXPECT_FALSE(Part<QAction>(*window, "Print1")->isEnabled());
    }
    EXPECT_TRUE(Part<QToolButton>(*window, "BtnPrint")->isEnabled());
}

// The preview reads the list in the grid's order and through its filter, and the
// grid's current row stays where it was; its Print prints that, and closes it.
TEST_F(TReportFormsTest, PreviewPrintsTheListInItsSortAndFilter) {
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabFull);
    TDomainTable& table = window->Session().kbmMemTable1();
    table.SortOn(TDomainField::Size);
    table.SetFilter([](const TDomainTable& t, TDomainTable::TRecordId id) {
        return t.TextOf(id, TDomainField::Dom) == "net";
    });
    table.MoveTo(5);
    const std::string pdf = home.Dir().File("preview.pdf");
    std::size_t previewPages = 0;
    bool closed = false;
    dialogs->onPreview = [&](TReportPreview& dialog) {
        previewPages = dialog.Layout().PageCount();
        dialog.PrintReport->trigger();
        closed = dialog.result() == QDialog::Accepted;
    };
    dialogs->onSetup = [&](QPrintDialog& dialog) {
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    Part<QToolButton>(*window, "BtnPrintPreview")->click();
    EXPECT_EQ(table.RecNo(), 5u);
    EXPECT_EQ(previewPages, 2u);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();

    const auto pages = ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 2u);  // 58 of the 117 are .net
    // Sorted by length (4 + i % 9), stable: the six .net rows of length 4 (i = 9, 27,
    // ..., 99) come first, then those of length 5 in the order of addition (i = 1, 19, ...).
    const struct {
        const char* name;
        int row;
    } rows[] = {{"full1009", 0}, {"full1099", 5}, {"full1001", 6}, {"full1019", 7}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const test::TPdfWord* word = pages[0].Find(r.name);
        ASSERT_NE(word, nullptr);
        EXPECT_NEAR(word->yMin, 37.5 + 5.3 * r.row, 0.5);
    }
    EXPECT_EQ(pages[0].Find("full1000"), nullptr);  // .com, filtered out
}

TEST_F(TReportFormsTest, PrintHandsPrinterCopiesAndOrientationToTheReport) {
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabFull);
    const std::string pdf = home.Dir().File("printed.pdf");
    bool suspended = false;
    dialogs->onSetup = [&](QPrintDialog& dialog) {
        suspended = window->Session().kbmMemTable1().ControlsDisabled();
        QPrinter* chosen = dialog.printer();
        chosen->setOutputFormat(QPrinter::PdfFormat);
        chosen->setOutputFileName(QString::fromStdString(pdf));
        chosen->setCopyCount(2);
        chosen->setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    Part<QAction>(*window, "Print1")->trigger();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    EXPECT_TRUE(suspended);
    EXPECT_FALSE(window->Session().kbmMemTable1().ControlsDisabled());

    const QPrinter& settings = window->Output().ReportForm(kTabFull).Printer();
    EXPECT_EQ(settings.copyCount(), 2);
    EXPECT_EQ(settings.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(settings.outputFileName().toStdString(), pdf);

    // Landscape turns the page: 28 rows, then 32 a page, so 117 rows take 4 pages; a
    // printer that cannot make copies gets the pages twice.
    const auto pages = ReadPdfWords(pdf);
    const std::size_t copies = settings.supportsMultipleCopies() ? 1 : 2;
    ASSERT_EQ(pages.size(), 4 * copies);
    EXPECT_NEAR(pages[0].width, 297.0, 0.1);
    EXPECT_NEAR(pages[0].height, 210.0, 0.1);
    EXPECT_NE(pages[0].Find("List"), nullptr);
    EXPECT_NE(pages[3].Find("4"), nullptr);
    EXPECT_NE(pages[3].Find("full1116"), nullptr);
    // The match list's form has its own, untouched settings.
    EXPECT_EQ(window->Output().ReportForm(kTabMatch).Printer().copyCount(), 1);
}

TEST_F(TReportFormsTest, CancelPrintsNothingAndReleasesTheGrid) {
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabDrafts);
    const std::string pdf = home.Dir().File("cancelled.pdf");
    dialogs->onSetup = [&](QPrintDialog& dialog) {
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(QString::fromStdString(pdf));
        return false;
    };
    Part<QToolButton>(*window, "BtnPrint")->click();
    EXPECT_EQ(dialogs->setups, 1);
    EXPECT_FALSE(FileExists(pdf));
    EXPECT_TRUE(window->Output().ReportForm(kTabDrafts).Printer().outputFileName().isEmpty());
    EXPECT_FALSE(window->Session().kbmDraft().ControlsDisabled());
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(TReportFormsTest, ErrorsAreReportedAndTheGridIsReleased) {
    Part<QTabWidget>(*window, "PageControl1")->setCurrentIndex(kTabMatch);
    // The printer cannot start: its file would go into a folder that does not exist.
    dialogs->onSetup = [&](QPrintDialog& dialog) {
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(
            QString::fromStdString(home.Dir().File("no/such/folder/r.pdf")));
        return true;
    };
    Part<QToolButton>(*window, "BtnPrint")->click();
    EXPECT_FALSE(window->Session().kbmMain().ControlsDisabled());

    // The preview window fails after the report has started.
    dialogs->onPreview = [](TReportPreview&) { throw ENorvaleError("The preview broke."); };
    Part<QToolButton>(*window, "BtnPrintPreview")->click();
    EXPECT_FALSE(window->Session().kbmMain().ControlsDisabled());

    EXPECT_EQ(prompts->shown,
              QStringList({"error: Printing could not be started.", "error: The preview broke."}));
}

// A report of a thousand pages and more, on a form of its own over a table of its own.
class TLargeReportTest : public ::testing::Test {
protected:
    void Fill(std::size_t count) {
        table.Open();
        table.Reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            table.AppendRecord("large" + std::to_string(i), "com", "12/24/2026", 9);
    }
    void TearDown() override { TfrmReport::SetDialogs(nullptr); }

    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    TDomainTable table;
};

// Pages are painted as they come into view, however many the report has.
TEST_F(TLargeReportTest, ThePreviewPaintsOnlyThePagesInView) {
    Fill(50000);  // 45 rows on the first page, then 48 a page: 1042 pages
    TfrmReport form(table);
    auto owned = std::make_unique<TFakeReportDialogs>();
    TFakeReportDialogs* dialogs = owned.get();
    TfrmReport::SetDialogs(std::move(owned));
    // Pages one paint of the view paints, after any pending paint: those in view.
    const auto inView = [](TReportPreview& dialog) {
        QApplication::processEvents();
        const std::size_t before = dialog.View->PagesPainted();
        dialog.View->viewport()->repaint();
        return dialog.View->PagesPainted() - before;
    };
    // Pixels of text: a page painted white and nothing else has none.
    const auto darkPixels = [](TReportPreview& dialog) {
        const QImage image = dialog.View->viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 64;
        return dark;
    };
    std::size_t paintedAtOpen = 0;
    std::size_t paintedInAll = 0;
    dialogs->onPreview = [&](TReportPreview& dialog) {
        dialog.resize(800, 900);
        dialog.show();
        QApplication::processEvents();
        paintedAtOpen = dialog.View->PagesPainted();
        ASSERT_EQ(dialog.View->PageCount(), 1042u);
        EXPECT_EQ(dialog.PageTotal->text(), " of 1042 ");
        // At the page's width the first page fills the view.
        EXPECT_EQ(inView(dialog), 1u);
        EXPECT_GT(darkPixels(dialog), 500);
        EXPECT_FALSE(dialog.PreviousPage->isEnabled());

        // The end of the stack: the foot of the last page, taller than the view.
        dialog.LastPage->trigger();
        EXPECT_EQ(dialog.View->CurrentPage(), 1041u);
        EXPECT_EQ(dialog.PageNumber->value(), 1042);
        EXPECT_FALSE(dialog.NextPage->isEnabled());
        EXPECT_EQ(inView(dialog), 1u);
        EXPECT_GT(darkPixels(dialog), 500);

        dialog.PageNumber->setValue(500);
        EXPECT_EQ(dialog.View->CurrentPage(), 499u);
        dialog.PreviousPage->trigger();
        EXPECT_EQ(dialog.PageNumber->value(), 499);
        // Zooming and fitting keep the page being read.
        dialog.ZoomIn->trigger();
        dialog.ZoomIn->trigger();
        EXPECT_EQ(dialog.View->CurrentPage(), 498u);
        dialog.FitPage->trigger();
        EXPECT_EQ(dialog.View->CurrentPage(), 498u);
        dialog.NextPage->trigger();
        EXPECT_EQ(dialog.PageNumber->value(), 500);
        EXPECT_EQ(inView(dialog), 1u);

        // Landscape lays the report out again for the turned paper: 28, then 32 a page.
        dialog.Landscape->trigger();
        EXPECT_EQ(form.Printer().pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_EQ(dialog.View->PageCount(), 1563u);
        EXPECT_EQ(dialog.PageTotal->text(), " of 1563 ");
        EXPECT_EQ(dialog.PageNumber->value(), 1);

        // Print asks before a thousand pages; called off, the preview stays open, and
        // shows the paper the printer dialog turned back.
        dialogs->onSetup = [](QPrintDialog& setup) {
            setup.printer()->setPageOrientation(QPageLayout::Portrait);
            return true;
        };
        dialog.PrintReport->trigger();
        EXPECT_EQ(prompts->shown,
                  QStringList{"confirm: The report has 1042 pages. Print all of them?"});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.Portrait->isChecked());
        EXPECT_EQ(dialog.View->PageCount(), 1042u);
        prompts->shown.clear();
        QApplication::processEvents();
        paintedInAll = dialog.View->PagesPainted();
    };
    form.Preview();
    EXPECT_EQ(dialogs->previews, 1);
    // Opening painted what the window showed, once or twice as it settled; the whole
    // visit a few dozen pages at most, of more than a thousand.
    EXPECT_GE(paintedAtOpen, 1u);
    EXPECT_LE(paintedAtOpen, 3u);
    EXPECT_LE(paintedInAll, 30u);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
}

// More than a thousand pages are printed only when the user says so. The printer's file
// would go into a missing folder, so a print that goes ahead fails at once instead of
// painting a thousand pages.
TEST_F(TLargeReportTest, PrintingMoreThanAThousandPagesAsksFirst) {
    const struct {
        std::size_t records;
        const char* question;  // nullptr: none
        bool answer;
        bool printed;
    } cases[] = {
        {47997, nullptr, false, true},  // 45 + 999 * 48: exactly 1000 pages
        {47998, "confirm: The report has 1001 pages. Print all of them?", false, false},
        {47998, "confirm: The report has 1001 pages. Print all of them?", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        TDomainTable t;
        t.Open();
        for (std::size_t i = 0; i < c.records; ++i) t.AppendRecord("n", "com", "", 1);
        TfrmReport form(t);
        form.Printer().setOutputFormat(QPrinter::PdfFormat);
        form.Printer().setOutputFileName(
            QString::fromStdString(home.Dir().File("no/such/folder/r.pdf")));
        prompts->shown.clear();
        prompts->confirmAnswers = {c.answer};
        if (c.printed)
            EXPECT_THROW(form.Print(), ENorvaleError);
        else
            EXPECT_FALSE(form.Print());
        EXPECT_EQ(prompts->shown, c.question ? QStringList{c.question} : QStringList{});
    }
}

}  // namespace
}  // namespace norvale
