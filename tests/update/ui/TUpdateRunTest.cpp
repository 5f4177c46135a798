// The whole update run and "Import List..." on the main window, against a local HTTP
// server: what the lists, their files, the menus and the window's controls are after.
#include <gtest/gtest.h>

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "app/TUpdateController.h"
#include "app/mainU.h"
#include "domains/TDomainListFile.h"
#include "rules/TRuleCells.h"
#include "rules/TRuleListFile.h"
#include "support/TTempDir.h"
#include "support/TZipBuilder.h"
#include "support/qt/THttpServer.h"
#include "support/qt/TScriptedPrompts.h"
#include "support/qt/TWindowParts.h"
#include "update/TListArchive.h"
#include "update/TResources.h"
#include "update/ui/downloaddom_u.h"
#include "util/qt/TQtText.h"
#include "util/ui/TUrlOpener.h"

namespace norvale {
namespace {

using test::FindPart;
using test::Part;

using test::THttpServer;
using test::TIsolatedHome;
using test::TScriptedPromptsScope;
using test::TZipBuilder;

// Three domains, two of them holding "shop", hence "Found 2 domains" and two names in the match
// list.
const char kNewList[] =
    "myshop.com,05/31/2008\r\nexample.de,05/31/2008\r\nshopnow.net,06/01/2008\r\n";

// length fills the fourth cell; "=x" there makes matching fail with "'x' is not a valid integer
// value".
TRule ShopRule(const std::string& length = "*") {
    TRuleCells cells{"*shop*", {"", "No", "No", length}};
    for (int i = 0; i < 10; ++i) cells.subItems.push_back("Yes");
    return RuleFromCells(std::move(cells), true);
}

// A data folder with old lists, a rule for "shop" and the web hosts pointing at the
// local server; the window is made on demand so that each test can arrange first.
class UpdateRun : public ::testing::Test {
protected:
    // Old lists go to disk: two records in the full list and one match, with their bytes kept;
    // tests call SetUp again to restore the routes.
    void SetUp() override {
        TDataFolder folder(home.DataFolder());
        folder.EnsureDataFolder();
        TDomainLists old(folder);
        old.LoadDomainLists();
        old.kbmMemTable1.AppendRecord("oldshop", "com", "d", 7);
        old.kbmMemTable1.AppendRecord("old", "org", "d", 3);
        old.kbmMain.AppendRecord("oldshop", "com", "d", 7);
        old.SaveDomainLists();
        fullBefore = home.Dir().Read("data/Norvale/dlist.dat");
        matchBefore = home.Dir().Read("data/Norvale/mlist.dat");
        SaveRuleList({ShopRule()}, folder.FilePath("rules.dat"));
        PointAt(server);
        // A text of only blanks and CRLF: after trimming there is no address, so the list comes
        // from the provider's default path.
        server.Route("/norvale/url.txt", QByteArray(" \r\n"));
        // An empty resources text leaves the menus as they were.
        server.Route("/files/resource.dat", QByteArray(""));
        server.Route(
            "/Downloads/PoolDeletingDomainsList.zip",
            QByteArray::fromStdString(TZipBuilder().Add(kListMemberName, kNewList).Bytes()));
        // Links are recorded instead of opened; TearDown restores the opener with an empty
        // function.
        TUrlOpener::SetOpener([this](const QString& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override { TUrlOpener::SetOpener({}); }

    // Points all three hosts at target; also used with a server that is then closed.
    void PointAt(const THttpServer& target) {
        TSettingsStore store(home.SettingsFile());
        for (const char* name : {"Site", "ListAddressHost", "ListProvider"})
            store.SetValue(TWebAddresses::kKey, name, TRegDataType::String, FromQ(target.Url()));
    }

    // Built on first use, so a test can change files and routes before the window reads the data
    // folder.
    TfrmMain& Window() {
        if (!window)
            window =
                std::make_unique<TfrmMain>(TMainOptions{home.DataFolder(), home.SettingsFile()});
        return *window;
    }

    // Tests check the results right after this call, so the whole run has ended by the time it
    // returns.
    void Update() { Window().Update().BtnInternetClick(); }

    std::vector<std::string> Names(TDomainTable& table) {
        std::vector<std::string> out;
        for (std::size_t row = 0; row < table.RecordCount(); ++row)
            out.emplace_back(table.TextOf(table.RecordAtRow(row), TDomainField::Domain));
        return out;
    }

    // Whatever ended the run, the window's controls are enabled again, no long run is marked, and
    // the dialog is hidden with its cancel flag cleared.
    void ExpectControlsBack() {
        TfrmMain& w = Window();
        EXPECT_TRUE(Part<QToolBar>(w, "TB")->isEnabled());
        EXPECT_TRUE(Part<QToolButton>(w, "BtnInternet")->isEnabled());
        EXPECT_TRUE(Part<QTabWidget>(w, "PageControl1")->isEnabled());
        EXPECT_TRUE(Part<QAction>(w, "New1")->isEnabled());
        EXPECT_TRUE(Part<QAction>(w, "ImportList1")->isEnabled());
        EXPECT_FALSE(w.Session().InLongRun());
        EXPECT_FALSE(w.Update().UpdateDialog().isVisible());
        EXPECT_FALSE(w.Update().UpdateDialog().CancelFlag);
    }

    void ExpectListsUnchanged() {
        EXPECT_EQ(Names(Window().Session().kbmMemTable1()),
                  (std::vector<std::string>{"oldshop", "old"}));
        EXPECT_EQ(Names(Window().Session().kbmMain()), (std::vector<std::string>{"oldshop"}));
        EXPECT_EQ(home.Dir().Read("data/Norvale/dlist.dat"), fullBefore);
        EXPECT_EQ(home.Dir().Read("data/Norvale/mlist.dat"), matchBefore);
    }

    // Record 1 is "example.de", so its Dom is "de"; the downloaded "_domains.zip" must be gone
    // after the import.
    void ExpectNewLists() {
        EXPECT_EQ(Names(Window().Session().kbmMemTable1()),
                  (std::vector<std::string>{"myshop", "example", "shopnow"}));
        EXPECT_EQ(Names(Window().Session().kbmMain()),
                  (std::vector<std::string>{"myshop", "shopnow"}));
        TDomainTable saved;
        TDomainListFile::Load(saved, home.DataFolder() + "dlist.dat");
        EXPECT_EQ(saved.TotalRecordCount(), 3u);
        EXPECT_EQ(saved.TextOf(1, TDomainField::Dom), "de");
        EXPECT_EQ(Part<QLabel>(Window(), "RzStatusPane1")->text(), "Found 2 domains");
        EXPECT_FALSE(home.Dir().Exists("data/Norvale/_domains.zip"));
    }

    // Nothing of a download or a save is left in the data folder.
    void ExpectNoFileOfOurs() {
        for (const auto& entry : std::filesystem::directory_iterator(home.DataFolder())) {
            const std::string name = entry.path().filename().string();
            // Names starting with a dot are the temporaries of downloads and saves.
            EXPECT_NE(name[0], '.') << name;
            EXPECT_NE(name, "_domains.zip");
        }
    }

    // The group captions of a resources menu and the number of links in each.
    static std::vector<std::pair<QString, int>> Groups(QMenu* menu) {
        std::vector<std::pair<QString, int>> out;
        // -1 marks an action without a submenu; 0 is a group with no links.
        for (QAction* a : menu->actions())
            out.emplace_back(a->text(),
                             a->menu() ? static_cast<int>(a->menu()->actions().size()) : -1);
        return out;
    }

    TIsolatedHome home;
    THttpServer server;
    TScriptedPromptsScope prompts;
    QStringList opened;
    std::string fullBefore, matchBefore;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(UpdateRun, BlankTextsDownloadTheDefaultListAndKeepTheMenus) {
    // The window is built first, so the menus are read before the update.
    Window();
    const auto menusBefore = Groups(Part<QMenu>(Window(), "Resources1"));
    Update();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    EXPECT_EQ(server.requests, (QStringList{"/norvale/url.txt", "/files/resource.dat",
                                            "/Downloads/PoolDeletingDomainsList.zip"}));
    ASSERT_FALSE(server.requestHeads.isEmpty());
    const QByteArray head = server.requestHeads.last().toLower();
    // Lowercased first, so header names match whatever their case.
    EXPECT_TRUE(head.contains("accept: text/html, */*")) << head.toStdString();
    EXPECT_TRUE(head.contains("user-agent: mozilla/3.0 (compatible; indy library)"));
    ExpectNewLists();
    EXPECT_EQ(Groups(Part<QMenu>(Window(), "Resources1")), menusBefore);
    EXPECT_EQ(Window().Update().UpdateDialog().Label1->text(), "Loading...");
    ExpectControlsBack();

    // A second update runs again from the start.
    server.requests.clear();
    Update();
    // A second run asks for all three texts again: 3 requests.
    EXPECT_EQ(server.requests.size(), 3);
}

TEST_F(UpdateRun, ListAddressIsTrimmedRedirectsAreFollowedAndResourcesReplaced) {
    server.Route("/norvale/url.txt", (" " + server.Url("/moved.zip") + "\r\n").toLatin1());
    server.Route("/moved.zip",
                 THttpServer::TRoute{302, {}, server.Url("/final.zip").toLatin1(), -1, true});
    server.Route("/final.zip",
                 QByteArray::fromStdString(TZipBuilder().Add(kListMemberName, kNewList).Bytes()));
    // "Early" comes before any group line and is dropped; of the two "#News" groups the first
    // stays empty and the second holds "1&1" and "Local", giving {News,0},{News,2}.
    server.Route(
        "/files/resource.dat",
        QByteArray("Early|http://early.example/\r\n#News\r\n#News\r\n1&1|" +
                   server.Url("/links/1&1").toLatin1() + "\r\n\r\nLocal|file:///etc/passwd\r\n"));
    Update();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    // mid(2) skips the two text requests, leaving the redirect and its target.
    EXPECT_EQ(server.requests.mid(2), (QStringList{"/moved.zip", "/final.zip"}));
    ExpectNewLists();
    ExpectControlsBack();
    for (QMenu* menu : {Part<QMenu>(Window(), "Resources1"), Part<QMenu>(Window(), "PopResource")})
        EXPECT_EQ(Groups(menu), (std::vector<std::pair<QString, int>>{{"News", 0}, {"News", 2}}));
    // The link after the empty line survived; a file address opens the home page.
    QMenu* group = Part<QMenu>(Window(), "PopResource")->actions().at(1)->menu();
    group->actions().at(0)->trigger();
    group->actions().at(1)->trigger();
    // Site points at server, so the file link opens server.Url().
    EXPECT_EQ(opened, (QStringList{server.Url("/links/1&1"), server.Url()}));
}

TEST_F(UpdateRun, FailuresLeaveListsAndFilesAsTheyWere) {
    struct TCase {
        const char* name;
        std::function<void(THttpServer&)> arrange;
        std::string message;  // the start of the error box's text
    };
    const QString zipUrl = server.Url("/Downloads/PoolDeletingDomainsList.zip");
    const TCase cases[] = {
        {"error status",
         [](THttpServer& s) {
             s.Route("/Downloads/PoolDeletingDomainsList.zip",
                     THttpServer::TRoute{404, "gone", {}, -1, true});
         },
         "Cannot download \"" + FromQ(zipUrl) + "\": 404 Not Found."},
        {"not an archive",
         [](THttpServer& s) {
             s.Route("/Downloads/PoolDeletingDomainsList.zip", QByteArray("<html>"));
         },
         "\"" + home.DataFolder() + "_domains.zip\" is not a readable zip archive"},
        {"no member",
         [](THttpServer& s) {
             s.Route("/Downloads/PoolDeletingDomainsList.zip",
                     QByteArray::fromStdString(TZipBuilder().Add("other.txt", kNewList).Bytes()));
         },
         "The archive \"" + home.DataFolder() +
             "_domains.zip\" holds no PoolDeletingDomainsList.txt."},
        {"local list address",
         [](THttpServer& s) { s.Route("/norvale/url.txt", QByteArray("file:///etc/passwd")); },
         "The list address \"file:///etc/passwd\""},
        {"damaged archive, which goes too",
         [](THttpServer& s) {
             std::string zip = TZipBuilder().Add(kListMemberName, kNewList).Bytes();
             // XOR with 0x55 changes a byte in the middle of the archive; only the path at the
             // start of the message is compared.
             zip[zip.size() / 2] ^= 0x55;
             s.Route("/Downloads/PoolDeletingDomainsList.zip", QByteArray::fromStdString(zip));
         },
         "\"" + home.DataFolder() + "_domains.zip\""},
        // Last: the shortened time stays with the window's settings.
        {"server stops answering",
         [this](THttpServer& s) {
             // Written through the store of the window's session, because the window is already
             // open.
             Window().Session().Store().SetValue(TWebAddresses::kKey, "StallSeconds",
                                                 TRegDataType::String, "2");
             s.Route("/Downloads/PoolDeletingDomainsList.zip",
                     THttpServer::TRoute(200, QByteArray(100000, 'x'), {}, 500));
         },
         "The server at \"" + FromQ(zipUrl) + "\" stopped answering."},
    };
    // One window serves every case; SetUp between cases rewrites the files and routes.
    Window();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompts->shown.clear();
        c.arrange(server);
        Update();
        ASSERT_EQ(prompts->shown.size(), 1);
        // rfind at position 0 is a test for a prefix.
        EXPECT_EQ(prompts->shown[0].toStdString().rfind("error: " + c.message, 0), 0u)
            << prompts->shown[0].toStdString();
        ExpectListsUnchanged();
        ExpectControlsBack();
        ExpectNoFileOfOurs();
        SetUp();  // the routes and files afresh
    }
}

// The dialog's status lines of a run, in order.
class TStatusLines : public QObject {
public:
    // The filter is removed in the destructor, so the label must outlive this object.
    explicit TStatusLines(QLabel* label) : label_(label) { label_->installEventFilter(this); }
    ~TStatusLines() override { label_->removeEventFilter(this); }
    QStringList lines;

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && (lines.isEmpty() || lines.last() != label_->text()))
            lines << label_->text();
        // Returning false lets the paint go ahead.
        return false;
    }

private:
    QLabel* label_;
};

TEST_F(UpdateRun, FailingSmallTextsAreNamedInTheStatusAndTheListIsImportedAllTheSame) {
    server.Route("/norvale/url.txt", THttpServer::TRoute{404, "gone", {}, -1, true});
    server.Route("/files/resource.dat", THttpServer::TRoute{500, "broken", {}, -1, true});
    // Installed before the run, so every status line it paints is caught.
    TStatusLines status(Window().Update().UpdateDialog().Label1);
    Update();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    EXPECT_TRUE(status.lines.contains(
        "Cannot download \"" + server.Url("/norvale/url.txt") +
        "\": 404 Not Found. The list is downloaded from its provider's default address."))
        << status.lines.join("\n").toStdString();
    EXPECT_TRUE(status.lines.contains("Cannot download \"" + server.Url("/files/resource.dat") +
                                      "\": 500 Internal Server Error. The resources menus stay "
                                      "as they were."))
        << status.lines.join("\n").toStdString();
    ExpectNewLists();
    ExpectControlsBack();
    EXPECT_EQ(Part<QLabel>(Window(), "RzStatusPane2")->text(),
              "Imported 3 domains, 2 match your rules");
    // The tooltip keeps both failures, one for each text: 2 times "Cannot download".
    EXPECT_EQ(Part<QLabel>(Window(), "RzStatusPane2")->toolTip().count("Cannot download"), 2)
        << Part<QLabel>(Window(), "RzStatusPane2")->toolTip().toStdString();

    // A run that needs nothing of the kind leaves no such note behind.
    SetUp();
    // SetUp has restored the blank routes, so this run fails at nothing.
    Update();
    EXPECT_EQ(Part<QLabel>(Window(), "RzStatusPane2")->toolTip(), "");
}

TEST_F(UpdateRun, TheStatusPaneSaysWhatAnImportBroughtAndARefusalChangesNothing) {
    test::TTempDir files;
    // The "junk" line gives "1 line skipped".
    files.Write("list.txt", std::string(kNewList) + "junk\r\n");
    Window().Update().ImportListFile(files.File("list.txt"));
    ExpectNewLists();
    EXPECT_EQ(Part<QLabel>(Window(), "RzStatusPane2")->text(),
              "Imported 3 domains, 2 match your rules, 1 line skipped");
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();

    // Plain text under a ".zip" name gets the same refusal as any text that is no list.
    files.Write("other.zip", "not a domain line\r\nnor this\r\n");
    const std::string full = home.Dir().Read("data/Norvale/dlist.dat");
    const std::string match = home.Dir().Read("data/Norvale/mlist.dat");
    Window().Update().ImportListFile(files.File("other.zip"));
    EXPECT_EQ(prompts->shown,
              QStringList{"error: The file \"" + QString::fromStdString(files.File("other.zip")) +
                          "\" does not look like a deleting-domains list: 2 of 2 lines are not "
                          "domain lines."});
    EXPECT_EQ(Names(Window().Session().kbmMemTable1()),
              (std::vector<std::string>{"myshop", "example", "shopnow"}));
    EXPECT_EQ(home.Dir().Read("data/Norvale/dlist.dat"), full);
    EXPECT_EQ(home.Dir().Read("data/Norvale/mlist.dat"), match);
    // A refused import clears the import note.
    EXPECT_EQ(Part<QLabel>(Window(), "RzStatusPane2")->text(), "");
    ExpectControlsBack();
}

TEST_F(UpdateRun, NoServerReportsTheConnectionAndChangesNothing) {
    THttpServer gone;
    // Every host points at a closed port, so the first request is refused.
    PointAt(gone);
    gone.Close();
    Update();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].contains("Connection refused"))
        << prompts->shown[0].toStdString();
    ExpectListsUnchanged();
    ExpectControlsBack();
}

TEST_F(UpdateRun, CancelDuringAStalledDownloadEndsAtOnceAndQuietly) {
    std::string list(200000, 'x');
    server.Route("/Downloads/PoolDeletingDomainsList.zip",
                 THttpServer::TRoute{200, QByteArray::fromStdString(list), {}, 1000, true});
    // When the server reports that it has stalled, the cancel button is clicked while the download
    // waits.
    QObject::connect(&server, &THttpServer::Stalled, &server,
                     [this] { Window().Update().UpdateDialog().btnCancel->click(); });
    Update();
    // Cancel ends the run without any box.
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    ExpectListsUnchanged();
    ExpectControlsBack();
    EXPECT_FALSE(home.Dir().Exists("data/Norvale/_domains.zip"));
    ExpectNoFileOfOurs();
}

TEST_F(UpdateRun, FailingMatcherStillEndsWithTheFinalBlock) {
    // The rule's "=x" length fails when the archive is matched.
    SaveRuleList({ShopRule("=x")}, home.DataFolder() + "rules.dat");
    Update();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], "error: 'x' is not a valid integer value");
    ExpectListsUnchanged();
    ExpectControlsBack();
    // The rule failed while the archive was read: nothing is left of the download.
    EXPECT_FALSE(home.Dir().Exists("data/Norvale/_domains.zip"));
    ExpectNoFileOfOurs();
}

TEST_F(UpdateRun, ImportListReadsATextFileAndCancelKeepsTheLists) {
    test::TTempDir files;
    files.Write("list.txt", kNewList);
    // The scripted file dialog answers with this file.
    prompts->fileAnswers = {QString::fromStdString(files.File("list.txt"))};
    Part<QAction>(Window(), "ImportList1")->trigger();
    // The only prompt is the open dialog titled "Import List".
    EXPECT_EQ(prompts->shown, QStringList{"open: Import List"});
    ExpectNewLists();
    ExpectControlsBack();
    EXPECT_TRUE(server.requests.isEmpty());

    // Cancel pressed when the first progress shows: nothing after it, lists kept.
    std::string big;
    // 9000 lines "dN.com,1", long enough for several progress texts.
    for (int i = 0; i < 9000; ++i) big += "d" + std::to_string(i) + ".com,1\n";
    files.Write("big.txt", big);
    const auto before = Names(Window().Session().kbmMemTable1());
    QStringList labels;
    struct TFilter : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                onPaint();
            return false;
        }
    } filter;
    TfrmUpdateB* dialog = &Window().Update().UpdateDialog();
    filter.onPaint = [&] {
        const QString text = dialog->Label1->text();
        if (labels.isEmpty() || labels.last() != text)
            labels << text;
        // Cancel is clicked as soon as "Loading...2999" is painted; a later count such as 5999
        // must then never appear.
        if (text == "Loading...2999")
            dialog->btnCancel->click();
    };
    dialog->Label1->installEventFilter(&filter);
    Window().Update().ImportListFile(files.File("big.txt"));
    dialog->Label1->removeEventFilter(&filter);
    EXPECT_TRUE(labels.contains("Loading...2999"));
    EXPECT_FALSE(labels.contains("Loading...5999"));
    EXPECT_EQ(Names(Window().Session().kbmMemTable1()), before);
    EXPECT_EQ(prompts->shown.size(), 1);  // only the file dialog of the first import
    ExpectControlsBack();
}

// 7 + 13 + 4 = 24 links in the default groups, the same number ResourceLinks reports.
TEST(ResourceMenusOnWindow, FirstStartBuildsThreeGroupsInBothMenusAndLinksOpen) {
    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    QStringList opened;
    TUrlOpener::SetOpener([&](const QString& url) {
        opened << url;
        return true;
    });
    {
        TfrmMain window(TMainOptions{home.DataFolder(), home.SettingsFile()});
        const TWebAddresses web = TWebAddresses::Load(window.Session().Store());
        for (QMenu* menu :
             {Part<QMenu>(window, "Resources1"), Part<QMenu>(window, "PopResource")}) {
            std::vector<std::pair<QString, int>> groups;
            for (QAction* a : menu->actions())
                groups.emplace_back(a->text(), a->menu() ? a->menu()->actions().size() : -1);
            EXPECT_EQ(groups,
                      (std::vector<std::pair<QString, int>>{{"Domain Registrars", 7},
                                                            {"Web Hosting Services", 13},
                                                            {"Commercial Domain Software", 4}}));
        }
        EXPECT_EQ(FindPart<QAction>(window, "OnlineHelp1"), nullptr);
        EXPECT_EQ(window.Update().ResourceLinks().size(), 24u);
        QMenu* registrars = Part<QMenu>(window, "Resources1")->actions().at(0)->menu();
        EXPECT_EQ(registrars->actions().at(3)->text(), "1&&1");  // shown as 1&1
        registrars->actions().at(3)->trigger();
        Part<QMenu>(window, "PopResource")
            ->actions()
            .at(1)
            ->menu()
            ->actions()
            .at(3)
            ->trigger();  // the second
                          // Godaddy
        EXPECT_EQ(opened,
                  (QStringList{ToQ(web.Site) + "/links/1&1", ToQ(web.Site) + "/links/Godaddy"}));
        EXPECT_TRUE(window.StartupProblems().empty());
    }
    // Restored before the second window.
    TUrlOpener::SetOpener({});

    // A value of another type: the start reports it and the pop-up keeps its first items.
    TSettingsStore(home.SettingsFile())
        .SetValue(kResourcesKey, kResourcesValue, TRegDataType::String, "x");
    // The resources value was stored as a String where a list is expected: one startup problem,
    // OnlineHelp1 is there, and Resources1 has no items.
    TfrmMain window(TMainOptions{home.DataFolder(), home.SettingsFile()});
    ASSERT_EQ(window.StartupProblems().size(), 1u);
    EXPECT_EQ(window.StartupProblems()[0], "String list expected");
    EXPECT_NE(FindPart<QAction>(window, "OnlineHelp1"), nullptr);
    EXPECT_TRUE(Part<QMenu>(window, "Resources1")->actions().isEmpty());
}

}  // namespace
}  // namespace norvale
