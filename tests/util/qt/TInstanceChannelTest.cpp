// The channel between a running copy and a second start on the same data folder. The
// second start blocks while it waits for its answer, so it runs on a thread of its own
// here while the running copy's side answers from the test's event loop.
#include "util/qt/TInstanceChannel.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include "support/TTempDir.h"

namespace norvale {
namespace {

using test::TTempDir;

// A second start's request, answered while this thread runs the event loop.
bool AskWhileServing(const std::string& folder, int timeoutMs = 3000) {
    std::future<bool> asked = std::async(
        std::launch::async, [&] { return TInstanceChannel::AskToShow(folder, timeoutMs); });
    while (asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return asked.get();
}

// What a killed program leaves behind: the socket file, and nobody listening on it.
void LeaveDeadSocket(const QString& name) {
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(name));
}

TEST(TInstanceChannelTest, ASecondStartIsAnsweredAndTheWindowAskedFor) {
    TTempDir folder;
    TInstanceChannel running;
    int requests = 0;
    QObject::connect(&running, &TInstanceChannel::ShowRequested, [&] { ++requests; });
    ASSERT_TRUE(running.Listen(folder.Path()));
    EXPECT_EQ(TInstanceChannel::ServerName(folder.Path()),
              QString::fromStdString(folder.Path() + "norvale.socket"));

    EXPECT_TRUE(AskWhileServing(folder.Path()));
    EXPECT_TRUE(AskWhileServing(folder.Path()));
    EXPECT_EQ(requests, 2);

    // Another folder is another program's business.
    TTempDir other;
    EXPECT_FALSE(AskWhileServing(other.Path()));
    EXPECT_EQ(requests, 2);
}

TEST(TInstanceChannelTest, TheSocketOfAKilledCopyIsTakenOverByTheNextOne) {
    TTempDir folder;
    const QString name = TInstanceChannel::ServerName(folder.Path());
    LeaveDeadSocket(name);
    // Nobody answers on it: the second start must not wait for long, nor say it was shown.
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(TInstanceChannel::AskToShow(folder.Path(), 3000));
    EXPECT_LT(timer.elapsed(), 2000);

    TInstanceChannel running;
    int requests = 0;
    QObject::connect(&running, &TInstanceChannel::ShowRequested, [&] { ++requests; });
    ASSERT_TRUE(running.Listen(folder.Path()));
    EXPECT_TRUE(AskWhileServing(folder.Path()));
    EXPECT_EQ(requests, 1);
}

// Something else that talks on the socket gets nothing, and does not bring the window.
TEST(TInstanceChannelTest, OnlyTheRequestBringsTheWindow) {
    TTempDir folder;
    TInstanceChannel running;
    int requests = 0;
    QObject::connect(&running, &TInstanceChannel::ShowRequested, [&] { ++requests; });
    ASSERT_TRUE(running.Listen(folder.Path()));
    for (const QByteArray& message :
         {QByteArray("hello\n"), QByteArray("show"), QByteArray(200, 'x'), QByteArray("SHOW\n")}) {
        SCOPED_TRACE(message.left(10).toStdString());
        std::future<QByteArray> answer = std::async(std::launch::async, [&] {
            QLocalSocket socket;
            socket.connectToServer(TInstanceChannel::ServerName(folder.Path()));
            if (!socket.waitForConnected(2000))
                return QByteArray("not connected");
            socket.write(message);
            socket.waitForBytesWritten(2000);
            // Left hanging or sent away: either way within the wait, and with nothing.
            QByteArray got;
            while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(500))
                got += socket.readAll();
            return got + socket.readAll();
        });
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(answer.get(), QByteArray());
    }
    EXPECT_EQ(requests, 0);
}

// A data folder too deep for a socket's address gets a name made from it elsewhere, the
// same for every spelling of the folder.
TEST(TInstanceChannelTest, ADeepFolderGetsANameOfItsOwn) {
    TTempDir root;
    const std::string deep = root.Path() + std::string(120, 'd') + "/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(deep)));
    const QString name = TInstanceChannel::ServerName(deep);
    EXPECT_LE(QFile::encodeName(name).size(), 100);
    EXPECT_FALSE(name.startsWith(QString::fromStdString(root.Path())));
    EXPECT_EQ(TInstanceChannel::ServerName(root.Path() + "./" + std::string(120, 'd')), name);
    EXPECT_NE(TInstanceChannel::ServerName(root.Path() + std::string(121, 'd') + "/"), name);

    TInstanceChannel running;
    int requests = 0;
    QObject::connect(&running, &TInstanceChannel::ShowRequested, [&] { ++requests; });
    ASSERT_TRUE(running.Listen(deep));
    EXPECT_TRUE(AskWhileServing(deep));
    EXPECT_EQ(requests, 1);
}

}  // namespace
}  // namespace norvale
