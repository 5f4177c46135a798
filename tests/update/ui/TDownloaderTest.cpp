// The downloader against a local server that misbehaves in every way a server can:
// each failure ends the transfer, soon, with a message that says what happened.
#include "update/qt/TDownloader.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>

#include "support/TTempDir.h"
#include "support/qt/THttpServer.h"
#include "util/TTempFiles.h"
#include "util/qt/TQtText.h"

namespace norvale {
namespace {

using test::THttpServer;
using TTail = THttpServer::TTail;

// One MiB, the cap every Get here is given; the endless bodies and the file test therefore expect
// "larger than 1 MiB".
constexpr qint64 kCap = qint64(1) << 20;

// Each test gets its own local server and downloader; the server's route for "/x" is replaced case
// by case, so one downloader runs many transfers one after another.
class Downloader : public ::testing::Test {
protected:
    void SetUp() override {
        // Long enough that a loaded machine (the sanitizer build, other jobs) never takes a
        // server of this test that is only slow for one that went silent.
        TDownloadLimits limits;
        limits.stallMs = 2000;
        // These limits hold until a test calls SetLimits again, as the slow-server and deadline
        // tests do to replace them.
        http.SetLimits(limits);
    }

    // The error a call ends with, or "no error".
    static std::string FailureOf(const std::function<void()>& call) {
        // Only EDownloadError is turned into its message; any other exception leaves the call and
        // fails the test on its own.
        try {
            call();
        } catch (const EDownloadError& e) {
            return e.what();
        }
        return "no error";
    }

    // Every route in these tests is served at "/x", so the default path gives the one address they
    // download.
    std::string Url(const QString& path = QStringLiteral("/x")) { return FromQ(server.Url(path)); }

    THttpServer server;
    TDownloader http;
};

TEST_F(Downloader, EveryHostileAnswerEndsWithAMessageThatNamesIt) {
    // 200000 bytes is far more than the 1000 bytes some routes send before they pause, reset or
    // cut, so those failures come in the middle of the body.
    const QByteArray big(200000, 'z');
    const std::string url = Url();
    const std::string stopped = "The server at \"" + url + "\" stopped answering.";
    const std::string cannot = "Cannot download \"" + url + "\": ";
    THttpServer::TRoute hostileReason(404, "gone");
    hostileReason.reason = "Not\x1b[2J Found\x07";
    // Each case pairs a route with the exact what() of the error it must end in; the url is fixed
    // once because every route is served at the same path.
    const struct TCase {
        const char* name;
        THttpServer::TRoute route;
        std::string message;
    } cases[] = {
        {"no answer at all", THttpServer::TRoute(200, big, {}, -1, true, TTail::Silent), stopped},
        {"silent after the headers", THttpServer::TRoute(200, big, {}, 0), stopped},
        {"silent in the body", THttpServer::TRoute(200, big, {}, 1000), stopped},
        {"reset in the body", THttpServer::TRoute(200, big, {}, 1000, true, TTail::Reset),
         cannot + "the connection was reset."},
        {"cut in the body", THttpServer::TRoute(200, big, {}, 1000, true, TTail::Cut),
         cannot + "the connection was reset."},
        {"redirect loop", THttpServer::TRoute(302, {}, server.Url("/x").toLatin1()),
         cannot + "too many redirects."},
        {"redirect to ftp", THttpServer::TRoute(302, {}, "ftp://127.0.0.1/list.zip"),
         cannot + "a redirect to \"ftp://127.0.0.1/list.zip\" was refused: only http and https are "
                  "followed."},
        {"redirect to a local file", THttpServer::TRoute(301, {}, "file:///etc/passwd\x1b[0m"),
         cannot + "a redirect to \"file:///etc/passwd?[0m\" was refused: only http and https are "
                  "followed."},
        {"control bytes in the reason", hostileReason, cannot + "404 Not?[2J Found?."},
        {"endless body", THttpServer::TRoute(200, {}, {}, -1, false, TTail::Endless),
         "The list at \"" + url + "\" is larger than 1 MiB."},
        {"endless chunked body", THttpServer::TRoute(200, {}, {}, -1, false, TTail::EndlessChunked),
         "The list at \"" + url + "\" is larger than 1 MiB."},
    };
    // The same downloader runs every case, so each check of Busy also shows that the failure
    // before it left nothing running.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route("/x", c.route);
        QElapsedTimer clock;
        clock.start();
        // The result of Get is dropped: a case that succeeded gives "no error" and fails the
        // comparison.
        EXPECT_EQ(FailureOf([&] { http.Get(url, kCap, "list"); }), c.message);
        // The silences are given up after their 2 s, not much later.
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_FALSE(http.Busy());
    }
}

TEST_F(Downloader, SilenceIsCountedFromTheLastByteNotFromTheStart) {
    // A slow server that keeps sending is not given up, however long the whole takes.
    TDownloadLimits limits;
    // 1500 ms is shorter than the roughly 2 s the trickle takes in all, so a silence counted from
    // the start would end this transfer; each 100 ms gap is well under it.
    limits.stallMs = 1500;
    http.SetLimits(limits);
    THttpServer::TRoute slow(200, QByteArray(2000, 'a'));
    slow.trickleMs = 100;  // 20 pieces: about 2 s in all
    server.Route("/x", slow);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(http.Get(Url(), kCap, "list").body, QByteArray(2000, 'a'));
    // More than 1 s shows the body really came in slow pieces, not all at once.
    EXPECT_GT(clock.elapsed(), 1000);
}

TEST_F(Downloader, AnAddressWithControlBytesIsShownWithoutThem) {
    // The control bytes follow the path; the expected text shows the two of them, the first byte
    // and the last, each as one "?".
    const std::string url = Url("/a") + "\x1b[31m\x7f";
    EXPECT_EQ(FailureOf([&] { http.Get(url, kCap, "list"); }),
              "Cannot download \"" + Url("/a") + "?[31m?\": 404 Not Found.");
}

TEST_F(Downloader, TheDeadlineEndsATransferAndRefusesTheNext) {
    TDownloadLimits limits;
    // With a 60 s stall, only the 400 ms deadline can end this transfer.
    limits.stallMs = 60000;
    limits.deadline = QDeadlineTimer(400);
    limits.deadlineMessage = "Too long.";
    http.SetLimits(limits);
    server.Route("/x", THttpServer::TRoute(200, QByteArray(5000, 'a'), {}, 10));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(FailureOf([&] { http.Get(Url(), kCap, "list"); }), "Too long.");
    EXPECT_LT(clock.elapsed(), 20000);
    // Cleared so that the check below shows the second Get is refused before it sends any request.
    server.requests.clear();
    EXPECT_EQ(FailureOf([&] { http.Get(Url(), kCap, "list"); }), "Too long.");
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(Downloader, ABodyGoesToTheFileAsItArrivesAndStopsAtTheCap) {
    test::TTempDir dir;
    const QByteArray body(300000, 'q');
    server.Route("/x", THttpServer::TRoute(200, body, {}, -1, false));
    {
        TTempFile file(dir.Path(), "_domains.zip");
        // GetToFile writes the bytes into the file, which is why the result's body stays empty.
        const TDownloader::TResult result = http.GetToFile(Url(), kCap, "list archive", file);
        EXPECT_FALSE(result.cancelled);
        EXPECT_TRUE(result.body.isEmpty());
        EXPECT_EQ(file.Size(), 300000u);
        // dir.Read takes a path inside dir, so dir's own prefix is cut from the file's path.
        EXPECT_EQ(dir.Read(file.Path().substr(dir.Path().size())), body.toStdString());
    }
    server.Route("/x", THttpServer::TRoute(200, {}, {}, -1, false, TTail::Endless));
    // A new temp file: the first one went out of scope with its block.
    TTempFile file(dir.Path(), "_domains.zip");
    EXPECT_EQ(FailureOf([&] { http.GetToFile(Url(), kCap, "list archive", file); }),
              "The list archive at \"" + Url() + "\" is larger than 1 MiB.");
    // The file holds no more than the cap, so writing stops at the cap and does not run past it.
    EXPECT_LE(file.Size(), static_cast<std::uint64_t>(kCap));
}

}  // namespace
}  // namespace norvale
