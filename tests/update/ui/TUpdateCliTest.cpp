// norvale-cli import and update, run as the program itself; update against the local
// HTTP server, which answers from this test's event loop while the program waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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

const char kList[] = "myshop.com,05/31/2008\r\nexample.de,05/31/2008\r\nshopnow.net,06/01/2008\r\n";

struct TRun {
    int exitCode = -1;
    std::string out, err;
};

class UpdateCli : public ::testing::Test {
protected:
    void SetUp() override {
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
    files.Write("list.txt", std::string(kList) + "more.org,1\r\n");

    TRun run = Cli({"import", files.File("list.zip")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Imported 3 domains, 2 match your rules\n");
    EXPECT_EQ(SavedCount("dlist.dat"), 3u);
    EXPECT_EQ(SavedCount("mlist.dat"), 2u);

    run = Cli({"import", files.File("list.txt")});
    EXPECT_EQ(run.out, "Imported 4 domains, 2 match your rules\n");

    TZipBuilder().Add("other.txt", kList).WriteTo(files.File("empty.zip"));
    run = Cli({"import", files.File("empty.zip")});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("holds no PoolDeletingDomainsList.txt."), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(SavedCount("dlist.dat"), 4u);

    EXPECT_EQ(Cli({"import"}).exitCode, 2);
}

TEST_F(UpdateCli, UpdateDownloadsImportsAndStoresTheResources) {
    THttpServer server;
    {
        TSettingsStore store(home.SettingsFile());
        for (const char* name : {"Site", "ListAddressHost", "ListProvider"})
            store.SetValue(TWebAddresses::kKey, name, TRegDataType::String, FromQ(server.Url()));
    }
    server.Route("/norvale/url.txt", (server.Url("/list.zip") + "\n").toLatin1());
    server.Route("/files/resource.dat", QByteArray("#Tools\r\nA|http://a.example/\r\n"));
    server.Route("/list.zip",
                 QByteArray::fromStdString(TZipBuilder().Add(kListMemberName, kList).Bytes()));

    TRun run = Cli({"update"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Imported 3 domains, 2 match your rules\n");
    EXPECT_NE(run.err.find("Download completed."), std::string::npos) << run.err;
    EXPECT_EQ(server.requests,
              (QStringList{"/norvale/url.txt", "/files/resource.dat", "/list.zip"}));
    TSettingsStore store(home.SettingsFile());
    EXPECT_EQ(ReadResources(store), (std::vector<std::string>{"#Tools", "A|http://a.example/"}));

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
    void SetUp() override {
        UpdateCli::SetUp();
        Set("StallSeconds", "2");
        for (const char* name : {"Site", "ListAddressHost", "ListProvider"})
            Set(name, FromQ(server.Url()));
        server.Route("/norvale/url.txt", (server.Url("/list.zip") + "\n").toLatin1());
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
        ASSERT_GE(run.err.size(), message.size() + 1) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - message.size() - 1), message + "\n") << run.err;
        EXPECT_EQ(home.Dir().Read("data/Norvale/dlist.dat"), fullBefore);
        EXPECT_EQ(home.Dir().Read("data/Norvale/mlist.dat"), matchBefore);
        ExpectOnlyTheUsersFiles();
    }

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

TEST_F(UpdateCliHostile, AServerThatStopsSendingEndsTheUpdateAtAnyStep) {
    using TTail = THttpServer::TTail;
    const QByteArray address = (server.Url("/list.zip") + "\n").toLatin1();
    const struct TCase {
        const char* name;
        const char* path;
        THttpServer::TRoute route;
    } cases[] = {
        {"list address, no answer", "/norvale/url.txt",
         THttpServer::TRoute(200, address, {}, -1, true, TTail::Silent)},
        {"list address, after the headers", "/norvale/url.txt",
         THttpServer::TRoute(200, address, {}, 0)},
        {"list address, in the text", "/norvale/url.txt",
         THttpServer::TRoute(200, address, {}, 10)},
        {"list, after the headers", "/list.zip", THttpServer::TRoute(200, ListZip(), {}, 0)},
        {"list, in the body", "/list.zip", THttpServer::TRoute(200, ListZip(), {}, 60)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route(c.path, c.route);
        ExpectFailure(Cli({"update"}),
                      "The server at \"" + FromQ(server.Url(c.path)) + "\" stopped answering.");
        server.Route("/norvale/url.txt", address);
        server.Route("/list.zip", ListZip());
    }
}

TEST_F(UpdateCliHostile, TheWholeUpdateEndsAtItsTime) {
    Set("StallSeconds", "60");
    Set("UpdateSeconds", "1");
    server.Route("/list.zip", THttpServer::TRoute(200, ListZip(), {}, 60));
    ExpectFailure(Cli({"update"}),
                  "The update did not end within 1 second; the lists were not changed.");
}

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
    EXPECT_EQ(left,
              (std::vector<std::string>{"_domains.zip", "dlist.dat", "mlist.dat", "norvale.lock",
                                        "rules.dat", "sets", "sets/a.set.tmp-abcd1234"}));
}

}  // namespace
}  // namespace norvale
