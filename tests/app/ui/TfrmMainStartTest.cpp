/*
 * Starts the main window TfrmMain inside an isolated home folder with scripted prompts, and checks
 * what a user meets at start. It covers the folders the window creates, its caption and sizes,
 * menu mnemonics and shortcuts, and how close requests behave. It also covers how a damaged list
 * is reported while the others load, background list reading, tightened permissions on the data,
 * and whether the launched program ignores the file-size signal. Each test builds its
 * TIsolatedHome before the window, so the window reads and writes only there.
 * TScriptedPromptsScope records every prompt in shown, so a test can require none or exactly one,
 * and Settle pumps the event loop so queued start-up calls run before the checks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <QProcess>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "app/mainU.h"
#include "domains/TDataFolder.h"
#include "domains/TDomainListFile.h"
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
using ::testing::HasSubstr;

// Lets queued calls (the start-up reports) run.
void Settle(
    const std::function<bool()>& done = [] { return false; }, int ms = 200) {
    // Runs at least one pass of the event loop even when done already holds, then keeps pumping in
    // 20 ms slices until done holds or ms have passed. With the default done, which never holds,
    // it always runs for the whole ms.
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (!done() && timer.elapsed() < ms);
}

TEST(TfrmMainStartTest, FirstStartCreatesTheFoldersAndOpensEmpty) {
    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    // The folder must be absent beforehand, so that its presence afterwards can only come from the
    // window's constructor.
    ASSERT_FALSE(std::filesystem::exists(home.DataFolder()));
    TfrmMain window;
    // Checked before show: the folders are made while the window is built, not when it first
    // appears.
    EXPECT_TRUE(DirectoryExists(home.DataFolder()));
    EXPECT_TRUE(DirectoryExists(home.DataFolder() + "sets"));
    EXPECT_EQ(window.Session().DataFolder(), home.DataFolder());
    // Before the queued start-up reports run, the pane holds only the bare word; the count arrives
    // later, as the check after Settle shows.
    EXPECT_EQ(Part<QLabel>(window, "RzStatusPane1")->text().toStdString(), "Found");

    window.show();
    Settle();
    EXPECT_EQ(window.windowTitle().toStdString(), "Norvale v1.0");
    EXPECT_EQ(window.size(), QSize(850, 640));
    EXPECT_EQ(window.minimumSize(), QSize(800, 600));
    EXPECT_EQ(Part<QTabWidget>(window, "PageControl1")->currentIndex(), 0);
    EXPECT_EQ(Part<QLabel>(window, "RzStatusPane1")->text().toStdString(), "Found 0 domains");
    // Each of the three tabs' lists is open even though no list file exists on disk.
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_TRUE(window.Session().Lists().ForTab(tab).Active()) << tab;
    // An empty first start must not prompt at all; on failure the prompts that were shown are
    // printed.
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    window.close();
}

// The caption a title bar shows: the platform appends the application's display name
// to every window title once the application has set one ("Norvale v1.0 - Norvale").
// One that was never set follows the application name, which shows whether it was.
TEST(TfrmMainStartTest, TheTitleBarShowsTheCaptionAlone) {
    // The test's own application name is saved and put back, so the probe below leaves the process
    // as later tests expect it.
    const QString ownName = QCoreApplication::applicationName();
    TfrmMain::NameApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), "Norvale");
    // The probe runs after NameApplication, so it checks what that call left behind rather than
    // the start state.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    const QString displayName = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(ownName);
    EXPECT_EQ(displayName.toStdString(), "probe")
        << "a display name of its own is appended to every caption";

    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    TfrmMain window;
    window.show();
    Settle();
    EXPECT_EQ(window.windowTitle(), "Norvale v1.0");
    // windowHandle is the platform window; its title is what the title bar is given, and it must
    // equal the caption with nothing appended.
    EXPECT_EQ(window.windowHandle()->title(), "Norvale v1.0");
    window.close();
}

// The letter after the single "&" of a caption; 0 when there is none or more than one.
QChar Mnemonic(const QString& caption) {
    // Doubled ampersands are literal ones, so they are removed first. For example, "Save &&
    // &Close" becomes "Save  &Close", and the letter after the remaining "&" gives 'c'.
    const QString text = QString(caption).replace(QStringLiteral("&&"), QString());
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    // No ampersand, one at the very end, or a second one after it all give a null QChar, which the
    // caller's isNull check reports.
    if (at < 0 || at + 1 >= text.size() || text.indexOf(QLatin1Char('&'), at + 1) >= 0)
        return {};
    // Lower-cased so that 'F' and 'f' count as the same key in the duplicate check.
    return text[at + 1].toLower();
}

TEST(TfrmMainStartTest, MenusHaveMnemonicsAndTheCommandsTheirShortcuts) {
    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    TfrmMain window;
    // Each menu's items, and the menu bar's titles, have a mnemonic of their own. The
    // resource menus list what the resources text names and are left as it gives them.
    const auto expectMnemonics = [](const QString& where, const QList<QAction*>& items) {
        // Keys seen in this one list of actions; each call starts empty, so the same letter in two
        // different menus is allowed.
        QSet<QChar> used;
        for (const QAction* item : items) {
            // Separators carry no text and need no mnemonic.
            if (item->isSeparator())
                continue;
            const QChar key = Mnemonic(item->text());
            EXPECT_FALSE(key.isNull()) << where.toStdString() << ": " << item->text().toStdString();
            EXPECT_FALSE(used.contains(key))
                << where.toStdString() << ": " << item->text().toStdString();
            used.insert(key);
        }
    };
    expectMnemonics("menu bar", window.menuBar()->actions());
    // The menu bar's titles are checked once, then each named menu on its own.
    for (const char* menu : {"File1", "Edit1", "Skins1", "Help1", "PopupMenu1", "PopupMenu2"})
        expectMnemonics(menu, Part<QMenu>(window, menu)->actions());

    struct TShortcut {
        const char* action;
        const char* keys;
    };
    // Compared as the text QKeySequence::toString gives, so each entry must use its spelling, such
    // as "Ctrl+Shift+P".
    const TShortcut shortcuts[] = {
        {"New1", "F5"},        {"ImportList1", "Ctrl+I"}, {"EditRule1", "Ctrl+R"},
        {"SaveAs1", "Ctrl+E"}, {"Print1", "Ctrl+P"},      {"ProntPreview1", "Ctrl+Shift+P"},
        {"Help2", "F1"},       {"Exit1", "Ctrl+Q"},       {"FindInGrid", "Ctrl+F"},
    };
    for (const TShortcut& s : shortcuts)
        EXPECT_EQ(Part<QAction>(window, s.action)->shortcut().toString().toStdString(), s.keys)
            << s.action;
    // Ctrl+K is the availability check's alone.
    for (const QAction* action : window.findChildren<QAction*>())
        EXPECT_EQ(action->shortcut() == QKeySequence(QStringLiteral("Ctrl+K")),
                  action->objectName() == "CheckAvailability1")
            << action->objectName().toStdString();

    struct TTip {
        const char* button;
        const char* tip;
    };
    // These tips repeat the shortcuts in the table above, so a changed shortcut needs both tables
    // changed for the test to pass.
    const TTip tips[] = {
        {"BtnInternet", "Update Domains (F5)"},
        {"BtnApply", "Apply Rules (Ctrl+R)"},
        {"BtnPrintPreview", "Print Preview (Ctrl+Shift+P)"},
        {"BtnPrint", "Print (Ctrl+P)"},
        {"BtnHelp", "Help (F1)"},
        {"btnExit", "Exit (Ctrl+Q)"},
        {"btnWeb", "Web site"},
    };
    for (const TTip& t : tips)
        EXPECT_EQ(Part<QToolButton>(window, t.button)->toolTip().toStdString(), t.tip);
}

TEST(TfrmMainStartTest, CloseRequestsWaitForTheHourglass) {
    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    TfrmMain window;
    window.show();
    Settle();

    // The wait cursor on the override stack marks a busy program; while it is set, every way of
    // closing must be refused.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // close() returns false when the close event was ignored.
    EXPECT_FALSE(window.close());  // the close box
    Part<QAction>(window, "Exit1")->trigger();
    Part<QToolButton>(window, "btnExit")->click();
    // Lets any close queued by the menu command or the button take effect before visibility is
    // checked.
    Settle();
    EXPECT_TRUE(window.isVisible());
    // The override cursor is application-wide; popping it is what lets the next close succeed, and
    // leaving it set would also reach later tests.
    QApplication::restoreOverrideCursor();

    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(prompts->shown.isEmpty())
        << prompts->shown.join("\n").toStdString();  // refused silently
}

TEST(TfrmMainStartTest, ExitAndTheToolbarButtonCloseLikeTheCloseBox) {
    // Two passes, each with a fresh home and window: pass 0 uses the Exit menu command, pass 1 the
    // toolbar exit button.
    for (int way = 0; way < 2; ++way) {
        TIsolatedHome home;
        TScriptedPromptsScope prompts;
        TfrmMain window;
        window.show();
        Settle();
        if (way == 0) {
            Part<QAction>(window, "Exit1")->trigger();
        } else {
            Part<QToolButton>(window, "btnExit")->click();
        }
        // Lets a close queued by the action or the button happen before the check.
        Settle();
        EXPECT_FALSE(window.isVisible()) << way;
    }
}

TEST(TfrmMainStartTest, DamagedListAtStartIsReportedAndTheOtherListsLoad) {
    TIsolatedHome home;
    // Three list files are prepared: the main list with two records, the draft list with one, and
    // a dlist.dat whose body is not a list.
    const TDataFolder folder(home.DataFolder());
    folder.EnsureDataFolder();
    TDomainTable match;
    match.Open();
    match.AppendRecord("alpha", "com", "05/31/2008", 5);
    match.AppendRecord("bravo", "net", "05/31/2008", 5);
    TDomainListFile::Save(match, folder.FilePath("mlist.dat"));
    TDomainTable drafts;
    drafts.Open();
    drafts.AppendRecord("alpha", "com", "05/31/2008", 5);
    TDomainListFile::Save(drafts, folder.FilePath("draft.dat"));
    // The first line looks like a list header, so the failure must come from reading the body.
    WriteFileAtomically(folder.FilePath("dlist.dat"), "NVLIST\r\n this is no list");

    TScriptedPromptsScope prompts;
    TfrmMain window;
    window.show();
    // Waits up to two seconds but stops as soon as the first prompt appears.
    Settle([&] { return !prompts->shown.isEmpty(); }, 2000);
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join("\n").toStdString();
    EXPECT_THAT(prompts->shown[0].toStdString(), HasSubstr("error: "));
    // The report names the damaged file by its full path.
    EXPECT_THAT(prompts->shown[0].toStdString(), HasSubstr(folder.FilePath("dlist.dat")));

    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.Session().kbmMemTable1().Active());
    // The damaged list's table is still opened, only empty, while the other two keep their
    // records: two from mlist.dat and one from draft.dat.
    EXPECT_EQ(window.Session().kbmMemTable1().TotalRecordCount(), 0u);
    EXPECT_EQ(window.Session().kbmMain().TotalRecordCount(), 2u);
    EXPECT_EQ(window.Session().kbmDraft().TotalRecordCount(), 1u);
    // The status shows 2, the main list's count, not the sum of 3 across all lists.
    EXPECT_EQ(Part<QLabel>(window, "RzStatusPane1")->text().toStdString(), "Found 2 domains");
    EXPECT_FALSE(FileExists(folder.FilePath("dlist.dat")));  // kept aside, not lost
    window.close();
}

// The program reads its lists after the window shows: until they are in, the status
// says so and the list commands are off; a damaged list is still reported and the
// others load.
TEST(TfrmMainStartTest, ListsReadInTheBackgroundArriveWithTheCommandsOffUntilThen) {
    TIsolatedHome home;
    const TDataFolder folder(home.DataFolder());
    folder.EnsureDataFolder();
    TDomainTable match;
    match.Open();
    // A large main list gives the background read real work, and the final count of 50000 shows
    // that every record arrived.
    for (int i = 0; i < 50000; ++i)
        match.AppendRecord("name" + std::to_string(i), "com", "05/31/2008", 8);
    TDomainListFile::Save(match, folder.FilePath("mlist.dat"));
    WriteFileAtomically(folder.FilePath("dlist.dat"), "NVLIST\r\n this is no list");

    TScriptedPromptsScope prompts;
    TMainOptions options;
    options.listsInBackground = true;
    // With listsInBackground set, the constructor leaves the list reading unfinished when it
    // returns, as ReadingLists shows.
    TfrmMain window(options);
    // The lists are adopted by a queued call: none can have run yet.
    ASSERT_TRUE(window.ReadingLists());
    window.show();
    // Checked right after show, before any event is processed, so these are the placeholder status
    // and disabled commands the user first sees.
    EXPECT_EQ(Part<QLabel>(window, "RzStatusPane1")->text().toStdString(), "Loading lists...");
    EXPECT_FALSE(Part<QToolButton>(window, "BtnApply")->isEnabled());
    EXPECT_FALSE(Part<QAction>(window, "ImportList1")->isEnabled());
    // Waits for both the adopted lists and the damaged-list report, whichever comes last, for up
    // to ten seconds.
    Settle([&] { return !window.ReadingLists() && !prompts->shown.isEmpty(); }, 10000);
    ASSERT_FALSE(window.ReadingLists());
    EXPECT_EQ(window.Session().kbmMain().TotalRecordCount(), 50000u);
    EXPECT_EQ(window.Session().kbmMemTable1().TotalRecordCount(), 0u);
    EXPECT_EQ(Part<QLabel>(window, "RzStatusPane1")->text().toStdString(), "Found 50000 domains");
    EXPECT_TRUE(Part<QToolButton>(window, "BtnApply")->isEnabled());
    EXPECT_TRUE(Part<QAction>(window, "ImportList1")->isEnabled());
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join("\n").toStdString();
    EXPECT_THAT(prompts->shown[0].toStdString(), HasSubstr(folder.FilePath("dlist.dat")));
    window.close();
}

TEST(TfrmMainStartTest, AWindowClosedWhileItsListsAreReadEndsCleanly) {
    TIsolatedHome home;
    const TDataFolder folder(home.DataFolder());
    folder.EnsureDataFolder();
    TDomainTable full;
    full.Open();
    // A large, valid dlist.dat is written and its exact bytes kept, so the test can show that
    // closing mid-read leaves the file as it was.
    for (int i = 0; i < 200000; ++i)
        full.AppendRecord("name" + std::to_string(i), "com", "05/31/2008", 8);
    TDomainListFile::Save(full, folder.FilePath("dlist.dat"));
    const std::string before = ReadWholeFile(folder.FilePath("dlist.dat"));
    {
        TScriptedPromptsScope prompts;
        TMainOptions options;
        options.listsInBackground = true;
        TfrmMain window(options);
        window.show();
        window.close();
    }
    // Runs queued events after the window is gone, so anything the read posts back is delivered
    // now.
    Settle();
    // Compared with == inside EXPECT_TRUE so that a failure does not print two very large strings.
    EXPECT_TRUE(ReadWholeFile(folder.FilePath("dlist.dat")) == before);
}

TEST(TfrmMainStartTest, TheStartTakesBackWhatWasLeftOpenToOtherUsers) {
    TIsolatedHome home;
    const TDataFolder folder(home.DataFolder());
    folder.EnsureDataFolder();
    folder.EnsureSetsFolder();
    SaveRuleList({}, folder.FilePath("rules.dat"));
    SaveRuleList({}, folder.SetsFolder() + "Mine.set");
    // Folders are opened to 0755 and files to 0644, readable by group and others.
    const std::vector<std::pair<std::string, mode_t>> open = {
        {folder.DataFolder(), 0755},
        {folder.SetsFolder(), 0755},
        {folder.FilePath("rules.dat"), 0644},
        {folder.SetsFolder() + "Mine.set", 0644}};
    for (const auto& [path, mode] : open) ::chmod(path.c_str(), mode);

    TScriptedPromptsScope prompts;
    // Only constructing the window is needed; the permissions are checked before show.
    TfrmMain window;
    for (const auto& [path, mode] : open) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
        // Only the owner's bits may remain: 0755 & 0700 is 0700, and 0644 & 0700 is 0600.
        EXPECT_EQ(st.st_mode & 0777, mode & 0700) << path;
    }
    window.close();
}

// Whether the process pid ignores signal, as the system reports it.
bool Ignores(qint64 pid, int signal) {
    // Reads the SigIgn line of /proc/<pid>/status, a hexadecimal mask in which bit n-1 is set when
    // signal n is ignored; substr(7) skips the "SigIgn:" label.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigIgn:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    // No such line, or no readable file once the process has gone, counts as not ignored.
    return false;
}

TEST(TfrmMainStartTest, TheProgramIgnoresTheFileSizeSignal) {
    TIsolatedHome home;  // the program inherits it
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    // As a shell starts it: a write past the limit would end it.
    program.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_DFL); });
    program.start(QStringLiteral(NORVALE_APP_PATH), {});
    ASSERT_TRUE(program.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    bool ignored = false;
    // Polls for up to 30 seconds while the program runs; waitForFinished(50) serves as a 50 ms
    // pause that also notices an early exit.
    while (!ignored && program.state() == QProcess::Running && timer.elapsed() < 30000) {
        ignored = Ignores(program.processId(), SIGXFSZ);
        if (!ignored)
            program.waitForFinished(50);
    }
    // Killed whatever the outcome, so no process outlives the test.
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(ignored);
}

}  // namespace
}  // namespace norvale
