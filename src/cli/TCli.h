#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domains/TDataFolder.h"
#include "domains/TDomainLists.h"
#include "domains/TDomainTable.h"
#include "session/TSession.h"
#include "util/ENorvaleError.h"
#include "util/TSettingsStore.h"

namespace norvale {

// Exit codes of norvale-cli.
enum TCliExit : int { kExitOk = 0, kExitNo = 1, kExitUsage = 2, kExitFailure = 3 };

// A wrong command line: exit 2 with the message and the usage on stderr.
class EUsageError : public ENorvaleError {
public:
    using ENorvaleError::ENorvaleError;
};

// What a command gets: the session over the data folder, the global options, its own
// arguments and the streams. Commands work through the session, as the desktop
// program does.
class TCliContext {
public:
    TCliContext(std::string dataFolder, std::optional<std::string> setName,
                std::vector<std::string> args, std::ostream& out, std::ostream& err);

    const std::vector<std::string>& Args() const { return args_; }
    std::ostream& Out() { return out_; }
    std::ostream& Err() { return err_; }
    const std::optional<std::string>& SetName() const { return setName_; }

    TSession& Session() { return *session_; }
    // The data folder, created if missing.
    const TDataFolder& Folder() const { return session_->Folder(); }
    // The data folder's lock, for commands that write; throws "Norvale is already
    // running." while the desktop program holds it.
    void LockForWriting() { session_->LockDataFolder(); }
    TSettingsStore& Settings() { return session_->Store(); }

    // The rule list's file: rules.dat, or the file of the --set NAME (which must
    // exist: "No configuration set NAME").
    std::string RuleListPath() const;
    // The session's rule list from that file (a missing rules.dat is an empty list). A
    // damaged file is refused and left exactly where and as it is: a scheduled job must
    // not go on quietly with fewer rules than the user keeps.
    void LoadRules();
    // The list a --list value names ("match", "full", "drafts"); any other value is a
    // usage error of command.
    static TListTab ListForOption(const std::string& command, const std::string& value);

private:
    std::unique_ptr<TSession> session_;
    std::optional<std::string> setName_;
    std::vector<std::string> args_;
    std::ostream& out_;
    std::ostream& err_;
};

using TCliHandler = std::function<int(TCliContext&)>;

// Each command file registers its commands with a static TCliCommand, so that the
// program's entry need not know them.
class TCliCommand {
public:
    TCliCommand(std::string name, std::vector<std::string> usageLines, TCliHandler handler);

    struct TEntry {
        std::string name;
        std::vector<std::string> usageLines;
        TCliHandler handler;
    };
    static const std::vector<TEntry>& All();
    static const TEntry* Find(const std::string& name);
};

std::string CliUsage();
// The whole program, for main() and for tests that run it in-process.
int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace norvale
