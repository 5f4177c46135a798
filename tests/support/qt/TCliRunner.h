#pragma once

#include <string>
#include <utility>
#include <vector>

namespace norvale::test {

// What one run of norvale-cli gave.
struct TCliRun {
    int exitCode = -1;    // -1: it did not start, did not end in time, crashed or was killed
    bool killed = false;  // killAfterMs came first
    std::string out;
    std::string err;
};

struct TCliRunOptions {
    std::string dataDir;  // when set, "--data-dir DIR" goes first
    std::string input;    // written to the program's standard input
    std::vector<std::pair<std::string, std::string>> environment;  // set for the child only
    int killAfterMs = -1;  // when set, SIGKILL after this long unless it ended first
    // When set, the child runs under this file-size limit in bytes (as "ulimit -f" sets
    // it), with the system's default answer to a write past it: the end of the process.
    unsigned long fileSizeLimit = 0;

    static TCliRunOptions InDataDir(std::string dir) {
        TCliRunOptions options;
        options.dataDir = std::move(dir);
        return options;
    }
};

// Runs the built norvale-cli with args and waits for it while this process's events
// run, so a server of the test in this same process goes on answering it. The child
// inherits the environment (a test's TIsolatedHome included).
TCliRun RunCli(const std::vector<std::string>& args, const TCliRunOptions& options = {});

}  // namespace norvale::test
