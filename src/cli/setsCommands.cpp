// norvale-cli sets: list, save and delete configuration sets.
#include <ostream>
#include <string>
#include <vector>

#include "cli/TCli.h"
#include "rules/TRuleListFile.h"
#include "sets/TSetFiles.h"
#include "sets/TSetNames.h"
#include "util/TFileIO.h"

namespace norvale {

namespace {

// Prints one name per line, in the order SetNames returns them.
int SetsList(TCliContext& context, const std::vector<std::string>& args) {
    if (!args.empty())
        throw EUsageError("sets list: takes no arguments");
    for (const std::string& name : context.Session().SetNames()) context.Out() << name << "\n";
    return kExitOk;
}

// --overwrite may come before or after the name. Any other word starting with "--" is refused, and
// all other words count as names.
int SetsSave(TCliContext& context, const std::vector<std::string>& args) {
    std::vector<std::string> names;
    bool overwrite = false;
    for (const std::string& a : args) {
        if (a == "--overwrite")
            overwrite = true;
        else if (a.rfind("--", 0) == 0)
            throw EUsageError("sets save: unknown option " + a);
        else
            names.push_back(a);
    }
    if (names.size() != 1)
        throw EUsageError("sets save: give exactly one NAME");
    const std::string& name = names.front();
    TSession& session = context.Session();
    // The name is checked before the lock is taken.
    ValidateSetName(name);
    context.RuleListPath();  // a --set that is not there fails before the lock
    context.LockForWriting();
    // Existence is tested while the lock is held, so no other writer can create the set between
    // this test and the save.
    if (session.SetExists(name) && !overwrite)
        throw ENorvaleError("Configuration set " + name +
                            " already exists; --overwrite replaces it.");
    // The rules are loaded after the lock, so the set saves the rule list as it stands under the
    // lock.
    context.LoadRules();
    session.SaveSetAs(name);
    return kExitOk;
}

int SetsDelete(TCliContext& context, const std::vector<std::string>& args) {
    if (args.empty())
        throw EUsageError("sets delete: give at least one NAME");
    // Every name is checked before anything goes, so a typo deletes nothing.
    TSession& session = context.Session();
    // Options and missing sets are rejected before the lock, so no set is deleted unless every
    // name passed.
    for (const std::string& name : args) {
        if (name.rfind("--", 0) == 0)
            throw EUsageError("sets delete: unknown option " + name);
        if (!session.SetExists(name))
            throw ENorvaleError("No configuration set " + name);
    }
    context.LockForWriting();
    std::vector<std::string> failures;
    for (const std::string& name : args) {
        // A failed deletion does not stop the rest. Its message is kept, printed to stderr at the
        // end, and turned into kExitFailure.
        try {
            session.DeleteSet(name);
        } catch (const std::exception& e) {
            failures.emplace_back(e.what());
        }
    }
    for (const std::string& failure : failures) context.Err() << failure << "\n";
    return failures.empty() ? kExitOk : kExitFailure;
}

int SetsCommand(TCliContext& context) {
    const std::vector<std::string>& args = context.Args();
    if (args.empty())
        throw EUsageError("sets: list, save or delete?");
    // The sub-command word is dropped, so each handler sees only its own arguments.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args.front() == "list")
        return SetsList(context, rest);
    if (args.front() == "save")
        return SetsSave(context, rest);
    if (args.front() == "delete")
        return SetsDelete(context, rest);
    throw EUsageError("sets: unknown sub-command " + args.front());
}

const TCliCommand kSets("sets",
                        {"sets list              the names of the configuration sets",
                         "sets save NAME [--overwrite]",
                         "                       save the rule list as set NAME",
                         "sets delete NAME...    delete those sets"},
                        SetsCommand);

}  // namespace

}  // namespace norvale
