/*
 * Runs the command line. RunCli reads the global options up to the first word that does not start
 * with "-", looks that word up among the commands that static TCliCommand objects have registered,
 * builds a TCliContext over the data folder and hands it to the command's handler. A usage error
 * prints its message and the usage text to err and exits 2; any other std::exception, including
 * one from building the context, prints its message and exits 3. The context opens the session,
 * reports a damaged settings file and makes sure the data folder exists before any command runs.
 */
#include "cli/TCli.h"

#include <algorithm>
#include <ostream>

#include "domains/TDomainLists.h"
#include "sets/TSetNames.h"
#include "util/TFileIO.h"
#include "util/TPlatform.h"

namespace norvale {

namespace {
// A function-local static is built on first use, so static TCliCommand objects in other files can
// register into it whatever order their files are initialised in.
std::vector<TCliCommand::TEntry>& Registry() {
    static std::vector<TCliCommand::TEntry> entries;
    return entries;
}
}  // namespace

TCliContext::TCliContext(std::string dataFolder, std::optional<std::string> setName,
                         std::vector<std::string> args, std::ostream& out, std::ostream& err)
    // The desktop program may be running: a damaged settings file is its to keep aside.
    : session_(std::make_unique<TSession>(TSessionPaths{std::move(dataFolder), {}},
                                          TDamagedSettings::LeaveInPlace)),
      setName_(std::move(setName)),
      args_(std::move(args)),
      out_(out),
      err_(err) {
    // Every command says so, whether it needs the settings or not: the user learns of
    // the damage from the first scheduled run, not from a desktop start weeks later.
    if (!Settings().LoadProblem().empty())
        err_ << Settings().LoadProblem() << "\n";
    // The folder is checked again after the attempt, so a folder that could not be made ends the
    // run here with an EFileError (exit 3) before any command reads or writes in it.
    Folder().EnsureDataFolder();
    if (!DirectoryExists(Folder().DataFolder()))
        throw EFileError("Cannot create the data folder \"" + Folder().DataFolder() + "\".");
}

std::string TCliContext::RuleListPath() const {
    // Without --set the path is returned whether or not rules.dat exists; only a named set's file
    // must already be there.
    if (!setName_)
        return Folder().FilePath("rules.dat");
    const std::string path = SetFilePath(Folder(), *setName_);
    if (!FileExists(path))
        throw ENorvaleError("No configuration set " + *setName_);
    return path;
}

void TCliContext::LoadRules() {
    if (setName_)
        session_->UseSet(*setName_);
    else
        session_->LoadRules();
}

TListTab TCliContext::ListForOption(const std::string& command, const std::string& value) {
    // Values are matched exactly, so "Match" or "draft" is a usage error.
    if (value == "match")
        return kTabMatch;
    if (value == "full")
        return kTabFull;
    if (value == "drafts")
        return kTabDrafts;
    throw EUsageError(command + ": --list must be match, full or drafts, not " + value);
}

TCliCommand::TCliCommand(std::string name, std::vector<std::string> usageLines,
                         TCliHandler handler) {
    // The object only registers its entry and keeps nothing itself; Find returns the first entry
    // with a name, so of two commands with the same name the one registered first is used.
    Registry().push_back(TEntry{std::move(name), std::move(usageLines), std::move(handler)});
}

const std::vector<TCliCommand::TEntry>& TCliCommand::All() {
    return Registry();
}

const TCliCommand::TEntry* TCliCommand::Find(const std::string& name) {
    for (const auto& e : Registry())
        if (e.name == name)
            return &e;
    return nullptr;
}

std::string CliUsage() {
    std::string text =
        "Usage: norvale-cli [--data-dir DIR] [--set NAME] COMMAND [ARGS...]\n"
        "\n"
        "  --data-dir DIR  use DIR as the data folder (created if missing)\n"
        "  --set NAME      work on the configuration set NAME instead of rules.dat\n"
        "  --help          show this text\n"
        "  --version       show the version\n"
        "\n"
        "Commands:\n";
    // Pointers are sorted by name, so the usage lists the commands alphabetically whatever order
    // they registered in.
    std::vector<const TCliCommand::TEntry*> entries;
    for (const auto& e : TCliCommand::All()) entries.push_back(&e);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->name < b->name; });
    for (const auto* e : entries)
        for (const auto& line : e->usageLines) text += "  " + line + "\n";
    if (entries.empty())
        text += "  (none)\n";
    text +=
        "\n"
        "Exit codes: 0 success, 1 a match that says no, 2 a usage error, 3 any other failure.\n";
    return text;
}

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::string dataDir;
    std::optional<std::string> setName;
    // i is kept outside the loop because the word where the loop stops is the command.
    int i = 1;
    try {
        for (; i < argc; ++i) {
            const std::string a = argv[i];
            // --help and --version answer at once, even after other options, and need no command.
            if (a == "--help" || a == "-h") {
                out << CliUsage();
                return kExitOk;
            }
            if (a == "--version") {
                out << "norvale-cli " << ProgramVersion() << "\n";
                return kExitOk;
            }
            if (a == "--data-dir" || a == "--set") {
                if (i + 1 >= argc)
                    throw EUsageError(a + " needs a value");
                (a == "--data-dir" ? dataDir : setName.emplace()) = argv[++i];
                continue;
            }
            // rfind at position 0 is a prefix test; 11 and 6 are the lengths of "--data-dir=" and
            // "--set=", so "--set=work" gives "work", and "--data-dir=" gives an empty folder,
            // which falls back to the platform folder below.
            if (a.rfind("--data-dir=", 0) == 0) {
                dataDir = a.substr(11);
                continue;
            }
            if (a.rfind("--set=", 0) == 0) {
                setName = a.substr(6);
                continue;
            }
            // Any other word starting with "-", even "-" alone, is refused here; the first word
            // without a dash ends the global options, and everything after the command belongs to
            // it.
            if (a.rfind("-", 0) == 0)
                throw EUsageError("Unknown option " + a);
            break;
        }
        if (i >= argc)
            throw EUsageError("No command given");
        const std::string command = argv[i++];
        const TCliCommand::TEntry* entry = TCliCommand::Find(command);
        if (!entry)
            throw EUsageError("Unknown command " + command);
        if (dataDir.empty())
            dataDir = PlatformDataFolder();
        // The words after the command become its own arguments, to be read by the command itself.
        TCliContext context(dataDir, setName, std::vector<std::string>(argv + i, argv + argc), out,
                            err);
        return entry->handler(context);
    } catch (const EUsageError& e) {
        err << "norvale-cli: " << e.what() << "\n\n" << CliUsage();
        return kExitUsage;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return kExitFailure;
    }
}

}  // namespace norvale
