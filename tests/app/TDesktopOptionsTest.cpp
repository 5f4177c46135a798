#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "support/TTempDir.h"
#include "util/TPlatform.h"

namespace norvale {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

struct TDesktopRun {
    int exitCode = -1;  // -1: it did not start, did not end in time or crashed
    std::string out;
    std::string err;
};

// Runs the built desktop program on a display platform that does not exist: a run that
// gets as far as the application object (and so could open a window) aborts there.
TDesktopRun RunDesktop(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(NORVALE_APP_PATH), args);
    TDesktopRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TEST(TDesktopOptionsTest, VersionAndHelpAnswerWithoutAWindowOrTheDataFolder) {
    test::TIsolatedHome home;  // the child inherits it
    ASSERT_THAT(ProgramVersion(), Not(IsEmpty()));
    struct TCase {
        QStringList args;
        const char* outStart;
    };
    const std::string version = "norvale " + ProgramVersion() + "\n";
    const TCase cases[] = {
        {{QStringLiteral("--version")}, version.c_str()},
        {{QStringLiteral("--help")}, "Usage: norvale [--help | --version]\n"},
        {{QStringLiteral("-h")}, "Usage: norvale [--help | --version]\n"},
        // Qt's own options may come first.
        {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--version")},
         version.c_str()},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        const TDesktopRun run = RunDesktop(c.args);
        EXPECT_EQ(run.exitCode, 0) << what << "\n" << run.err;
        EXPECT_THAT(run.out, StartsWith(c.outStart)) << what;
        EXPECT_THAT(run.err, IsEmpty()) << what;
    }
    EXPECT_EQ(RunDesktop({QStringLiteral("--version")}).out, version);
    EXPECT_THAT(RunDesktop({QStringLiteral("--help")}).out, HasSubstr("norvale-cli"));
    // Neither answer creates the data folder, which the window's start would.
    EXPECT_FALSE(std::filesystem::exists(home.DataFolder()));
}

}  // namespace
}  // namespace norvale
