// Two copies of the desktop program on one data folder: the second hands over to the
// first and ends; a copy that was killed leaves its socket, and the next start takes
// the folder over all the same.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/TTempDir.h"
#include "util/qt/TInstanceChannel.h"

namespace norvale {
namespace {

using test::TIsolatedHome;

// The program inherits the test's isolated home.
bool Start(QProcess& program) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(NORVALE_APP_PATH), {});
    return program.waitForStarted();
}

// True once the running copy answers on its folder's channel (it has started up).
bool Answers(QProcess& program, const std::string& folder) {
    QElapsedTimer timer;
    timer.start();
    while (program.state() == QProcess::Running && timer.elapsed() < 60000) {
        if (TInstanceChannel::AskToShow(folder, 1000))
            return true;
        program.waitForFinished(100);
    }
    return false;
}

void Stop(QProcess& program) {
    program.kill();
    program.waitForFinished();
}

TEST(TSecondStartTest, ASecondStartBringsTheRunningWindowAndEnds) {
    TIsolatedHome home;
    QProcess first;
    ASSERT_TRUE(Start(first));
    ASSERT_TRUE(Answers(first, home.DataFolder()));

    QProcess second;
    ASSERT_TRUE(Start(second));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Killed, the first leaves its socket behind; the lock goes with the process.
    Stop(first);
    ASSERT_TRUE(QFile::exists(TInstanceChannel::ServerName(home.DataFolder())));
    QProcess third;
    ASSERT_TRUE(Start(third));
    EXPECT_TRUE(Answers(third, home.DataFolder()));
    Stop(third);
}

}  // namespace
}  // namespace norvale
