// The check over RDAP against the local fixture, which answers from this test's event
// loop while the checker runs on it too.
#include "availability/qt/TRdapChecker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "availability/TBootstrapCache.h"
#include "availability/qt/TRdapJson.h"
#include "domains/TDataFolder.h"
#include "support/TTempDir.h"
#include "support/qt/TRdapFixture.h"

namespace norvale {
namespace {

using test::TRdapFixture;

// Short waits: the defaults would hold a test for a quarter of a minute.
TRdapLimits QuickLimits() {
    // A 600 ms timeout makes stall.test end as "timeout" well within a second.
    TRdapLimits limits;
    limits.TimeoutMs = 600;
    limits.RetryDefaultMs = 150;
    // 0 means no spacing between requests to one server, as the test of slow answers relies on.
    limits.PerSecond = 0;
    return limits;
}

// Parses the fixture's registry text for its current port straight into a bootstrap. This skips
// the download and the kept copy that LoadRdapBootstrap uses.
TRdapBootstrap BootstrapOf(const TRdapFixture& rdap) {
    return TRdapBootstrap(
        ParseRdapBootstrap(TRdapFixture::Bootstrap(rdap.http.Port()).toStdString()));
}

// Runs one checker to the end and returns one result per domain, by index. A missing result fails
// the test and is replaced by a default result, so the indexes still line up.
std::vector<TAvailabilityResult> CheckAll(const TRdapFixture& rdap,
                                          const std::vector<std::string>& domains,
                                          TRdapLimits limits = QuickLimits()) {
    TRdapChecker checker(BootstrapOf(rdap), limits);
    checker.Start(domains);
    // Returns only once every domain has been answered or given up.
    checker.WaitUntilDone();
    std::vector<TAvailabilityResult> results;
    for (std::size_t i = 0; i < domains.size(); ++i) {
        EXPECT_TRUE(checker.ResultOf(static_cast<int>(i))) << domains[i];
        results.push_back(checker.ResultOf(static_cast<int>(i)).value_or(TAvailabilityResult{}));
    }
    return results;
}

TEST(RdapChecker, EveryKindOfReplyGivesItsOneAnswer) {
    TRdapFixture rdap;
    const struct {
        std::string domain;
        TAvailability answer;
        std::string detail;
    } cases[] = {
        {"taken.test", TAvailability::Registered,
         "status: active, pending delete; expires 2026-12-20T00:00:00Z"},
        {"Free.TEST", TAvailability::Available, ""},
        {"shop.co.test", TAvailability::Available, ""},
        {"once.test", TAvailability::Registered,
         "status: active, pending delete; expires 2026-12-20T00:00:00Z"},
        {"slow.test", TAvailability::Unknown, "rate limited"},
        {"broken.test", TAvailability::Unknown, "server error 500"},
        {"stall.test", TAvailability::Unknown, "timeout"},
        {"away.test", TAvailability::Unknown, "redirect refused"},
        {"outside.test", TAvailability::Unknown, "redirect refused"},
        {"moved.test", TAvailability::Registered,
         "status: active, pending delete; expires 2026-12-20T00:00:00Z"},
        {"huge.test", TAvailability::Unknown, "answer too large"},
        {"garbage.test", TAvailability::Unknown, "not an RDAP answer"},
        {"thing.test", TAvailability::Unknown, "not an RDAP answer"},
        {"shop.far", TAvailability::Unknown, "no usable RDAP address"},
        {"shop.de", TAvailability::Unknown, "extension not covered by RDAP"},
    };
    // Domains go in case order, and results come back by the same index.
    std::vector<std::string> domains;
    for (const auto& c : cases) domains.push_back(c.domain);
    const std::vector<TAvailabilityResult> results = CheckAll(rdap, domains);
    for (std::size_t i = 0; i < domains.size(); ++i) {
        EXPECT_EQ(results[i].Answer, cases[i].answer) << domains[i] << ": " << results[i].Detail;
        EXPECT_EQ(results[i].Detail, cases[i].detail) << domains[i];
    }
    // Three tries for a 429, no more; the query is in lower case.
    EXPECT_EQ(rdap.Asked("slow.test"), 3);
    // once.test is answered on its second request, after one retry.
    EXPECT_EQ(rdap.Asked("once.test"), 2);
    // Free.TEST was asked under its lower-case path, once.
    EXPECT_EQ(rdap.Asked("free.test"), 1);
    EXPECT_FALSE(rdap.http.requests.contains("/rdap/domain/Free.TEST"));
}

TEST(RdapChecker, ANotFoundCountsOnlyFromTheServerTheRegistryNames) {
    TRdapFixture rdap;
    test::THttpServer other;  // http on 127.0.0.1 too, so the redirect is followed
    // here.test redirects to another path on the same server, which answers 404.
    rdap.http.Route(rdap.PathOf("here.test"),
                    test::THttpServer::TRoute(302, "", rdap.http.Url("/moved/here").toLatin1()));
    // there.test redirects to a second server that the registry does not name.
    rdap.http.Route(rdap.PathOf("there.test"),
                    test::THttpServer::TRoute(302, "", other.Url("/moved/there").toLatin1()));
    const std::vector<TAvailabilityResult> results = CheckAll(rdap, {"here.test", "there.test"});
    // A 404 reached through a redirect on the named server counts as available.
    EXPECT_EQ(results[0], (TAvailabilityResult{TAvailability::Available, ""}));
    EXPECT_EQ(results[1], (TAvailabilityResult{TAvailability::Unknown,
                                               "404 from a server the registry did not name"}));
    // The other server was still asked, exactly once. Its 404 alone does not decide the answer.
    EXPECT_EQ(other.requests, QStringList{"/moved/there"});
}

TEST(RdapChecker, RetryAfterIsHonouredAndNoConnectionIsUnknown) {
    TRdapFixture rdap;
    QElapsedTimer clock;
    clock.start();
    const std::vector<TAvailabilityResult> busy = CheckAll(rdap, {"busy.test"});
    EXPECT_EQ(busy[0].Detail, "rate limited");
    // Three requests: the first try and two retries, the same cap slow.test hits.
    ASSERT_EQ(rdap.http.requestTimes.size(), 3);
    // Retry-After: 1 between the tries, measured where the requests arrive.
    EXPECT_GE(rdap.http.requestTimes[1] - rdap.http.requestTimes[0], 950);
    EXPECT_GE(rdap.http.requestTimes[2] - rdap.http.requestTimes[1], 950);

    // Built while the server is still open, so it names the port. The checker then finds no one
    // listening there.
    const TRdapBootstrap bootstrap = BootstrapOf(rdap);
    rdap.http.Close();
    TRdapChecker checker(bootstrap, QuickLimits());
    checker.Start({"free.test"});
    checker.WaitUntilDone();
    ASSERT_TRUE(checker.ResultOf(0));
    EXPECT_EQ(checker.ResultOf(0)->Answer, TAvailability::Unknown);
    // rfind with position 0 checks that Detail starts with "no connection" and lets the rest of
    // the message vary.
    EXPECT_EQ(checker.ResultOf(0)->Detail.rfind("no connection", 0), 0u)
        << checker.ResultOf(0)->Detail;
}

TEST(RdapChecker, OneServerIsAskedNoFasterThanTheSettingAndFourAtMostAtOnce) {
    TRdapFixture rdap;
    TRdapLimits limits = QuickLimits();
    limits.PerSecond = 2;  // 500 ms apart
    const std::vector<std::string> domains = {"a.test", "b.test", "c.test", "d.test"};
    CheckAll(rdap, domains, limits);
    // One request per domain, arriving in the order given (checked below).
    ASSERT_EQ(rdap.http.requests.size(), 4);
    for (qsizetype i = 0; i < rdap.http.requests.size(); ++i) {
        EXPECT_EQ(rdap.http.requests[i], rdap.PathOf(QString::fromStdString(domains[i])));
        // Measured at the server, where a busy machine may deliver one request late and
        // the next on time: never much closer than the setting allows.
        if (i > 0) {
            // At 2 per second the spacing is 1000 / 2 = 500 ms, and the check allows 100 ms of
            // slack below that.
            EXPECT_GE(rdap.http.requestTimes[i] - rdap.http.requestTimes[i - 1], 400) << i;
        }
    }

    // No spacing and slow answers: four at once, never five.
    TRdapFixture slow;
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i) {
        const std::string domain = "n" + std::to_string(i) + ".test";
        many.push_back(domain);
        // Each of the twelve routes answers 404 after 300 ms, so requests overlap while they wait.
        test::THttpServer::TRoute route(404, "no");
        route.delayMs = 300;
        slow.http.Route(slow.PathOf(QString::fromStdString(domain)), route);
    }
    const std::vector<TAvailabilityResult> results = CheckAll(slow, many);
    for (const TAvailabilityResult& result : results)
        EXPECT_EQ(result.Answer, TAvailability::Available);
    // maxOpen is the most requests the server held at once. Exactly four means the cap was reached
    // and never passed.
    EXPECT_EQ(slow.http.maxOpen, 4);
}

TEST(RdapChecker, CancelStopsAtOnceAndKeepsTheResultsSoFar) {
    TRdapFixture rdap;
    TRdapLimits limits = QuickLimits();
    limits.PerSecond = 10;
    // Spacing of 100 ms and a 15 s timeout: stall.test cannot end by timing out within the 5000 ms
    // bound below.
    limits.TimeoutMs = 15000;
    TRdapChecker checker(BootstrapOf(rdap), limits);
    // stall.test goes first and never answers; first.test's answer cancels the run.
    std::vector<std::string> domains = {"stall.test", "first.test"};
    for (int i = 0; i < 20; ++i) domains.push_back("more" + std::to_string(i) + ".test");
    int checked = 0;
    bool finished = false;
    // The first Checked signal, first.test's answer, cancels from inside the handler.
    QObject::connect(&checker, &TRdapChecker::Checked, [&] {
        if (++checked == 1)
            checker.Cancel();
    });
    QObject::connect(&checker, &TRdapChecker::Finished, [&] { finished = true; });
    QElapsedTimer clock;
    clock.start();
    checker.Start(domains);
    checker.WaitUntilDone();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(checker.Cancelled());
    EXPECT_LT(clock.elapsed(), 5000);  // the stalled request did not hold it
    // stall.test was never answered, so it has no result at all, not a timeout.
    EXPECT_FALSE(checker.ResultOf(0));
    ASSERT_TRUE(checker.ResultOf(1));
    EXPECT_EQ(checker.ResultOf(1)->Answer, TAvailability::Available);
    // The last index is 21 (two named domains plus twenty more). It was never reached.
    EXPECT_FALSE(checker.ResultOf(21));
    // Keeps the event loop turning for 400 ms after Cancel. At 100 ms spacing, several more
    // requests would have arrived by then had the run gone on.
    const qsizetype asked = rdap.http.requests.size();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(rdap.http.requests.size(), asked) << "asked after Cancel";
    // Checked fired once, so no answer was reported after Cancel.
    EXPECT_EQ(checked, 1);
}

TEST(RdapBootstrapLoad, TheKeptCopyServesAWeekAndAFailedRefreshKeepsIt) {
    TRdapFixture rdap;
    test::TTempDir dir;
    const TDataFolder folder(dir.Path());
    const std::string url = rdap.BootstrapUrl();
    // A fixed clock in seconds, passed to every load in place of the real time.
    const std::int64_t now = 2000000000;

    // The first load downloads the registry and writes its copy into the folder.
    EXPECT_EQ(LoadRdapBootstrap(folder, url, now).QueryFor("x.test").Kind, TRdapQuery::TKind::Url);
    EXPECT_EQ(rdap.http.requests.count("/dns.json"), 1);
    ASSERT_TRUE(dir.Exists(TBootstrapCache::kFileName));

    // Within the week: no download.
    LoadRdapBootstrap(folder, url, now + TBootstrapCache::kMaxAgeSeconds - 1);
    EXPECT_EQ(rdap.http.requests.count("/dns.json"), 1);
    // Older: fetched again.
    const std::int64_t later = now + TBootstrapCache::kMaxAgeSeconds;
    LoadRdapBootstrap(folder, url, later);
    EXPECT_EQ(rdap.http.requests.count("/dns.json"), 2);

    // A refresh that finds no registry, or no server, keeps the copy.
    rdap.http.Route("/dns.json", QByteArray("<html>maintenance</html>"));
    const std::int64_t stale = later + TBootstrapCache::kMaxAgeSeconds;
    // The HTML reply fails as a registry, yet the kept copy is still returned.
    EXPECT_EQ(LoadRdapBootstrap(folder, url, stale).QueryFor("x.test").Kind,
              TRdapQuery::TKind::Url);
    rdap.http.Close();
    // With the server closed, the same kept copy serves.
    EXPECT_EQ(LoadRdapBootstrap(folder, url, stale, 500).QueryFor("x.test").Kind,
              TRdapQuery::TKind::Url);

    // No copy and no server: no registry at all.
    test::TTempDir empty;
    // An empty folder has no copy, so the failed download throws ERdapBootstrapError.
    EXPECT_THROW(LoadRdapBootstrap(TDataFolder(empty.Path()), url, now, 500), ERdapBootstrapError);
}

}  // namespace
}  // namespace norvale
