/*
 * Starts the CLI program at the build-time path NORVALE_CLI_PATH with QProcess, adding an optional
 * --data-dir, extra environment variables and an optional file-size limit, and feeds it the given
 * input. A local event loop waits until the program finishes, fails to start or 120 seconds pass,
 * and an optional timer can SIGKILL it earlier. The exit code is filled in only for a normal exit;
 * the output and error streams are always collected.
 */
#include "support/qt/TCliRunner.h"

#include <sys/resource.h>

#include <csignal>

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include "support/TTempDir.h"

namespace norvale::test {

TCliRun RunCli(const std::vector<std::string>& args, const TCliRunOptions& options) {
    QStringList arguments;
    // --data-dir goes ahead of the test's arguments, so it precedes any subcommand.
    if (!options.dataDir.empty())
        arguments << QStringLiteral("--data-dir") << QString::fromStdString(options.dataDir);
    // Bytes pass unchanged: a test may hand the program any text.
    for (const std::string& a : args) arguments << QString::fromLocal8Bit(a);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a runtime folder Qt warns on stderr, which must hold only the program's text.
    static const TTempDir runtime;
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.Path()));
    // Inserted after the runtime default, so options.environment can override any variable, that
    // one included.
    for (const auto& [name, value] : options.environment)
        env.insert(QString::fromStdString(name), QString::fromStdString(value));
    process.setProcessEnvironment(env);
    // Zero means no limit.
    if (options.fileSizeLimit) {
        const rlim_t limit = options.fileSizeLimit;
        // Runs in the child between fork and exec: only calls that are safe there.
        process.setChildProcessModifier([limit] {
            ::signal(SIGXFSZ, SIG_DFL);
            // Soft and hard limit are both set; SIGXFSZ is reset to its default action because an
            // ignored signal stays ignored across exec.
            rlimit fileSize{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
        });
    }
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // Finishing, failing or 120000 ms passing ends the wait, whichever comes first.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(NORVALE_CLI_PATH), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(options.input.data(), static_cast<qint64>(options.input.size()));
    // Closing stdin after writing all input lets a program that reads to end of input stop
    // waiting.
    process.closeWriteChannel();
    TCliRun run;
    QTimer killer;
    killer.setSingleShot(true);
    // killer is declared after run and process, so it is destroyed first and the lambda cannot
    // outlive what it captures.
    QObject::connect(&killer, &QTimer::timeout, &process, [&] {
        if (process.state() == QProcess::NotRunning)
            return;
        run.killed = true;
        process.kill();  // SIGKILL: no handler runs, nothing is tidied up
    });
    // A negative killAfterMs turns the early kill off.
    if (options.killAfterMs >= 0)
        killer.start(options.killAfterMs);
    // A program that already ended will not signal again, so without this check exec would wait
    // out the 120-second timer.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    killer.stop();
    // Still running here means the timeout was hit: it is killed and reaped, and no exit code is
    // recorded.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    // The streams are read after the end, so they hold everything the program wrote.
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

}  // namespace norvale::test
