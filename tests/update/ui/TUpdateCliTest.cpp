// norvale-cli import and update, run as the program itself; update against the local
// HTTP server, which answers from this test's event loop while the program waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "domains/TDataFolder.h"
#include "domains/TDomainListFile.h"
#include "rules/TRuleCells.h"
#include "rules/TRuleListFile.h"
#include "support/TTempDir.h"
#include "support/TZipBuilder.h"
#include "support/qt/TCliRunner.h"
#include "support/qt/THttpServer.h"
#include "update/TListArchive.h"
#include "update/TResources.h"
#include "update/TWebAddresses.h"
#include "util/qt/TQtText.h"

namespace norvale {
namespace {

using test::THttpServer;
using test::TIsolatedHome;
using test::TZipBuilder;

// Three domain lines; "myshop" and "shopnow" hold "shop" and match the rule from SetUp, hence
// "Imported 3 domains, 2 match your rules".
const char kList[] = "myshop.com,05/31/2008\r\nexample.de,05/31/2008\r\nshopnow.net,06/01/2008\r\n";

// exitCode stays -1 unless a run sets it.
struct TRun {
    int exitCode = -1;
    std::string out, err;
};

// Each test gets an isolated home whose data folder holds one saved rule, and it runs the real
// program against that folder.
class UpdateCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The pattern "*shop*" is the part the expected match counts depend on; ten "Yes"
        // sub-items fill the remaining cells.
        TRuleCells cells{"*shop*", {"", "No", "No", "*"}};
        for (int i = 0; i < 10; ++i) cells.subItems.push_back("Yes");
        const TRule rule = RuleFromCells(std::move(cells), true);
        TDataFolder(home.DataFolder()).EnsureDataFolder();
        SaveRuleList({rule}, home.DataFolder() + "rules.dat");
    }

    // The server of the test answers while the program runs: the runner waits with this
    // process's events running.
    TRun Cli(const std::vector<std::string>& args) {
        const test::TCliRun run =
            test::RunCli(args, test::TCliRunOptions::InDataDir(home.DataFolder()));
        return {run.exitCode, run.out, run.err};
    }

    // The count comes from the file on disk, so it checks what the program saved, not anything
    // held in this process.
    std::size_t SavedCount(const char* file) {
        TDomainTable table;
        TDomainListFile::Load(table, home.DataFolder() + file);
        return table.TotalRecordCount();
    }

    TIsolatedHome home;
};

TEST_F(UpdateCli, ImportTakesAZipOrTheTextAndRefusesAnArchiveWithoutTheList) {
    test::TTempDir files;
    TZipBuilder().Add(kListMemberName, kList).WriteTo(files.File("list.zip"));
    // A fourth line makes this import report 4; SavedCount then gives 4, not 7, so an import
    // replaces the lists instead of adding to them.
    files.Write("list.txt", std::string(kList) + "more.org,1\r\n");

    TRun run = Cli({"import", files.File("list.zip")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Imported 3 domains, 2 match your rules\n");
    EXPECT_EQ(SavedCount("dlist.dat"), 3u);
    EXPECT_EQ(SavedCount("mlist.dat"), 2u);

    run = Cli({"import", files.File("list.txt")});
    EXPECT_EQ(run.out, "Imported 4 domains, 2 match your rules\n");

    // A zip whose only member has another name: exit code 3, nothing on stdout, and the 4 domains
    // of the last import stay.
    TZipBuilder().Add("other.txt", kList).WriteTo(files.File("empty.zip"));
    run = Cli({"import", files.File("empty.zip")});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("holds no PoolDeletingDomainsList.txt."), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(SavedCount("dlist.dat"), 4u);

    // With no file, the exit code is 2, not the 3 of a refused file.
    EXPECT_EQ(Cli({"import"}).exitCode, 2);
}

TEST_F(UpdateCli, ImportRefusesWhatIsNoListAndCountsSkippedLines) {
    test::TTempDir files;
    TZipBuilder().Add(kListMemberName, kList).WriteTo(files.File("list.zip"));
    ASSERT_EQ(Cli({"import", files.File("list.zip")}).exitCode, 0);
    // File bytes, so each refusal below can be shown to leave both files exactly as they were.
    const std::string fullBefore = home.Dir().Read("data/Norvale/dlist.dat");
    const std::string matchBefore = home.Dir().Read("data/Norvale/mlist.dat");

    // A fixed seed gives the same 64 KiB of noise on every run.
    std::mt19937 random(3);
    std::string noise(1 << 16, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    const struct {
        const char* file;
        std::string text;
        std::string out;  // empty: refused
        std::string why;  // for a refusal, after "... list: "; empty for any
    } cases[] = {
        {"random.zip", noise, "", ""},
        {"empty.txt", "", "", "it is empty."},
        {"garbage.txt", "not a domain line\nnor\tthis,1\n", "",
         "2 of 2 lines are not domain lines."},
        {"nocomma.txt", "a.com\r\nb.com\r\nc.com,1\r\n", "", "2 of 3 lines are not domain lines."},
        {"half.txt",
         "shopmore.org,1\r\n" + std::string(kList) + "junk\r\n\r\n,1\r\nx\x02.com,1\r\n",
         "Imported 4 domains, 3 match your rules, 3 lines skipped\n", ""},
        {"one.txt", "shop.org,1\r\n", "Imported 1 domains, 1 match your rules\n", ""},
    };
    // Cases with an expected output must import; the rest must be refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        files.Write(c.file, c.text);
        const TRun run = Cli({"import", files.File(c.file)});
        if (!c.out.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, c.out);
            // An accepted file must have rewritten the full list.
            EXPECT_NE(home.Dir().Read("data/Norvale/dlist.dat"), fullBefore);
            // Back to the first list for the next case.
            ASSERT_EQ(Cli({"import", files.File("list.zip")}).exitCode, 0);
            continue;
        }
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, "");
        const std::string start =
            "The file \"" + files.File(c.file) + "\" does not look like a deleting-domains list: ";
        // Only the prefix is compared here; the reason after it is checked below.
        EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
        // Random bytes: whatever count they give.
        if (!c.why.empty()) {
            // std::min keeps the start position within err, because substr throws when the
            // position is past the end.
            EXPECT_EQ(run.err.substr(std::min(run.err.size(), start.size())), c.why + "\n");
        }
        // A refusal leaves both lists byte for byte as they were.
        EXPECT_EQ(home.Dir().Read("data/Norvale/dlist.dat"), fullBefore);
        EXPECT_EQ(home.Dir().Read("data/Norvale/mlist.dat"), matchBefore);
    }
}

TEST_F(UpdateCli, UpdateDownloadsImportsAndStoresTheResources) {
    THttpServer server;
    {
        TSettingsStore store(home.SettingsFile());
        for (const char* name : {"Site", "ListAddressHost", "ListProvider"})
            store.SetValue(TWebAddresses::kKey, name, TRegDataType::String, FromQ(server.Url()));
    }
    // The address text is the list's own address plus a newline, so the program then downloads
    // "/list.zip" from the same server.
    server.Route("/norvale/url.txt", (server.Url("/list.zip") + "\n").toLatin1());
    server.Route("/files/resource.dat", QByteArray("#Tools\r\nA|http://a.example/\r\n"));
    server.Route("/list.zip",
                 QByteArray::fromStdString(TZipBuilder().Add(kListMemberName, kList).Bytes()));

    TRun run = Cli({"update"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Imported 3 domains, 2 match your rules\n");
    EXPECT_NE(run.err.find("Download completed."), std::string::npos) << run.err;
    // Order of the requests: the address text, then the resources text, then the list it pointed
    // to.
    EXPECT_EQ(server.requests,
              (QStringList{"/norvale/url.txt", "/files/resource.dat", "/list.zip"}));
    TSettingsStore store(home.SettingsFile());
    // The resources are stored as their lines, without the CRLF ends.
    EXPECT_EQ(ReadResources(store), (std::vector<std::string>{"#Tools", "A|http://a.example/"}));

    // A second update whose list answers 500 must fail with exit code 3 and keep the 3 saved
    // domains.
    server.Route("/list.zip", THttpServer::TRoute{500, "broken", {}, -1, true});
    run = Cli({"update"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(
        run.err.substr(run.err.find("Cannot download")),
        "Cannot download \"" + FromQ(server.Url("/list.zip")) + "\": 500 Internal Server Error.\n");
    EXPECT_EQ(SavedCount("dlist.dat"), 3u);
}

// The update against a server of this test that misbehaves, with short times.
class UpdateCliHostile : public UpdateCli {
protected:
    // A first, good update saves the lists; fullBefore and matchBefore are their bytes after it,
    // and every failure must leave them so.
    void SetUp() override {
        UpdateCli::SetUp();
        // A 2 s silence limit keeps the stall cases short.
        Set("StallSeconds", "2");
        for (const char* name : {"Site", "ListAddressHost", "ListProvider"})
            Set(name, FromQ(server.Url()));
        server.Route("/norvale/url.txt", (server.Url("/list.zip") + "\n").toLatin1());
        // An empty resources text.
        server.Route("/files/resource.dat", QByteArray());
        server.Route("/list.zip", ListZip());
        const TRun first = Cli({"update"});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        fullBefore = home.Dir().Read("data/Norvale/dlist.dat");
        matchBefore = home.Dir().Read("data/Norvale/mlist.dat");
    }

    void Set(const char* name, const std::string& value) {
        TSettingsStore(home.SettingsFile())
            .SetValue(TWebAddresses::kKey, name, TRegDataType::String, value);
    }

    static QByteArray ListZip() {
        return QByteArray::fromStdString(TZipBuilder().Add(kListMemberName, kList).Bytes());
    }

    // The run failed with message as its last line, and changed nothing.
    void ExpectFailure(const TRun& run, const std::string& message) {
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, "");
        // Guards the substr below, which needs err to hold at least the message and its newline.
        ASSERT_GE(run.err.size(), message.size() + 1) << run.err;
        // The start is size − message size − 1, so exactly the message and the final newline are
        // compared.
        EXPECT_EQ(run.err.substr(run.err.size() - message.size() - 1), message + "\n") << run.err;
        EXPECT_EQ(home.Dir().Read("data/Norvale/dlist.dat"), fullBefore);
        EXPECT_EQ(home.Dir().Read("data/Norvale/mlist.dat"), matchBefore);
        ExpectOnlyTheUsersFiles();
    }

    // Besides the three list files and the lock, any name here would be something a run left
    // behind.
    void ExpectOnlyTheUsersFiles() {
        for (const auto& entry : std::filesystem::directory_iterator(home.DataFolder())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "dlist.dat" || name == "mlist.dat" || name == "rules.dat" ||
                        name == "norvale.lock")
                << name;
        }
    }

    THttpServer server;
    std::string fullBefore, matchBefore;
};

// The two routes stop sending at different points, 0 and 60 bytes into the body, and both end with
// the same message.
TEST_F(UpdateCliHostile, AListServerThatStopsSendingEndsTheUpdate) {
    const struct TCase {
        const char* name;
        THttpServer::TRoute route;
    } cases[] = {
        {"after the headers", THttpServer::TRoute(200, ListZip(), {}, 0)},
        {"in the body", THttpServer::TRoute(200, ListZip(), {}, 60)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route("/list.zip", c.route);
        ExpectFailure(Cli({"update"}), "The server at \"" + FromQ(server.Url("/list.zip")) +
                                           "\" stopped answering.");
    }
}

// The list address and the resources text only serve the list download: whatever
// happens to them, the list is downloaded and imported, and one line says what failed.
TEST_F(UpdateCliHostile, TheListIsImportedWhenTheSmallTextsFail) {
    using TTail = THttpServer::TTail;
    const std::string addressUrl = FromQ(server.Url("/norvale/url.txt"));
    const std::string resourcesUrl = FromQ(server.Url("/files/resource.dat"));
    // Appended when the list address text fails: the list then comes from the provider's default
    // path.
    const std::string byDefault = " The list is downloaded from its provider's default address.";
    // Appended when the resources text fails: the list still comes from "/list.zip".
    const std::string menusKept = " The resources menus stay as they were.";
    const QByteArray address = (server.Url("/list.zip") + "\n").toLatin1();
    const struct TCase {
        const char* name;
        const char* path;
        THttpServer::TRoute route;
        std::string notice;
        const char* listPath;  // where the list then comes from
    } cases[] = {
        {"list address, 404", "/norvale/url.txt", THttpServer::TRoute{404, "gone", {}, -1, true},
         "Cannot download \"" + addressUrl + "\": 404 Not Found." + byDefault,
         "/Downloads/PoolDeletingDomainsList.zip"},
        {"list address, no answer", "/norvale/url.txt",
         THttpServer::TRoute(200, address, {}, -1, true, TTail::Silent),
         "The server at \"" + addressUrl + "\" stopped answering." + byDefault,
         "/Downloads/PoolDeletingDomainsList.zip"},
        {"list address, stalls in the text", "/norvale/url.txt",
         THttpServer::TRoute(200, address, {}, 10),
         "The server at \"" + addressUrl + "\" stopped answering." + byDefault,
         "/Downloads/PoolDeletingDomainsList.zip"},
        {"list address, too long", "/norvale/url.txt",
         THttpServer::TRoute(200, QByteArray(5000, 'a')),
         "The list address text at \"" + addressUrl + "\" is larger than 4 KiB." + byDefault,
         "/Downloads/PoolDeletingDomainsList.zip"},
        {"resources, 404", "/files/resource.dat", THttpServer::TRoute{404, "gone", {}, -1, true},
         "Cannot download \"" + resourcesUrl + "\": 404 Not Found." + menusKept, "/list.zip"},
        {"resources, stalls", "/files/resource.dat",
         THttpServer::TRoute(200, QByteArray("#Tools\r\nA|http://a.example/\r\n"), {}, 5),
         "The server at \"" + resourcesUrl + "\" stopped answering." + menusKept, "/list.zip"},
    };
    // A fourth domain, "shopmore.org", makes this import visible: 4 domains, 3 matching.
    const QByteArray newList = QByteArray::fromStdString(
        TZipBuilder().Add(kListMemberName, std::string(kList) + "shopmore.org,1\r\n").Bytes());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route(c.path, c.route);
        server.Route(c.listPath, newList);
        // Cleared so that last() below is the list request of this run.
        server.requests.clear();
        const TRun run = Cli({"update"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "Imported 4 domains, 3 match your rules\n");
        // The notice is framed by newlines, so it must stand on a line of its own.
        EXPECT_NE(run.err.find("\n" + c.notice + "\n"), std::string::npos) << run.err;
        EXPECT_EQ(server.requests.last(), c.listPath);
        EXPECT_EQ(SavedCount("dlist.dat"), 4u);
        ExpectOnlyTheUsersFiles();
        // The first lists and routes again.
        server.Route("/norvale/url.txt", address);
        server.Route("/files/resource.dat", QByteArray());
        server.Route("/list.zip", ListZip());
        ASSERT_EQ(Cli({"update"}).exitCode, 0);
    }

    // No connection to the two hosts of the texts: the list comes from its provider.
    THttpServer gone;
    // Site and the address host point at gone's port, which is closed below, so both texts fail to
    // connect; ListProvider still points at server.
    Set("Site", FromQ(gone.Url()));
    Set("ListAddressHost", FromQ(gone.Url()));
    gone.Close();
    // The default list path is served on server, the provider that is still up.
    server.Route("/Downloads/PoolDeletingDomainsList.zip", newList);
    const TRun run = Cli({"update"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Imported 4 domains, 3 match your rules\n");
    EXPECT_NE(run.err.find(byDefault + "\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(menusKept + "\n"), std::string::npos) << run.err;
}

TEST_F(UpdateCliHostile, TheWholeUpdateEndsAtItsTime) {
    // With a 60 s silence limit, only the 1 s update limit can end the run; the message says "1
    // second", singular.
    Set("StallSeconds", "60");
    Set("UpdateSeconds", "1");
    server.Route("/list.zip", THttpServer::TRoute(200, ListZip(), {}, 60));
    ExpectFailure(Cli({"update"}),
                  "The update did not end within 1 second; the lists were not changed.");
}

// The list archive's cap is 512 MiB, not the 1 MiB the downloader test uses for its own transfers.
TEST_F(UpdateCliHostile, AnEndlessListStopsAtItsCapAndLeavesNoFileBehind) {
    for (const auto tail : {THttpServer::TTail::Endless, THttpServer::TTail::EndlessChunked}) {
        server.Route("/list.zip", THttpServer::TRoute(200, {}, {}, -1, false, tail));
        ExpectFailure(Cli({"update"}), "The list archive at \"" + FromQ(server.Url("/list.zip")) +
                                           "\" is larger than 512 MiB.");
    }
}

TEST_F(UpdateCliHostile, LeftoversOfAKilledRunGoAtTheNextUpdate) {
    // What a run killed while it wrote would leave; the user's look-alikes stay.
    home.Dir().Write("data/Norvale/._domains.zip.norvale-tmp-abcd1234", "PK");
    home.Dir().Write("data/Norvale/..dlist.dat.norvale-new.norvale-tmp-0000zzzz", "half");
    home.Dir().Write("data/Norvale/.dlist.dat.norvale-new", "half");
    home.Dir().Write("data/Norvale/_domains.zip", "the user's own");
    home.Dir().Write("data/Norvale/sets/.a.set.norvale-tmp-abcd1234", "half");
    home.Dir().Write("data/Norvale/sets/a.set.tmp-abcd1234", "the user's own");
    const TRun run = Cli({"update"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.DataFolder()))
        left.push_back(entry.path().string().substr(home.DataFolder().size()));
    std::sort(left.begin(), left.end());
    // Each dot-named norvale temporary goes, including the one in "sets", while the user's
    // "_domains.zip" and "a.set.tmp-abcd1234" stay beside the lists.
    EXPECT_EQ(left,
              (std::vector<std::string>{"_domains.zip", "dlist.dat", "mlist.dat", "norvale.lock",
                                        "rules.dat", "sets", "sets/a.set.tmp-abcd1234"}));
}

}  // namespace
}  // namespace norvale
