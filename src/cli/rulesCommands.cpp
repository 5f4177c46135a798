// norvale-cli rules, match and apply: the rule list, one domain against the checked
// rules, and Apply Rules over the full list, all through the session.
#include <ostream>
#include <string>
#include <vector>

#include "cli/TCli.h"
#include "cli/TCliArgs.h"
#include "rules/TActiveRules.h"
#include "rules/TRuleBuilder.h"
#include "rules/TRuleListText.h"
#include "util/TSplStr.h"

namespace norvale {

namespace {

// Empty text is false, and only '0' to '9' count: no sign, no blanks. Both rule numbers and length
// values pass through here.
bool AllDigits(const std::string& text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A 1-based rule number within the list.
std::size_t RuleIndex(const std::string& text, const TRuleList& rules, const std::string& command) {
    // Text that is not a number is a usage error, while a number outside the list is a plain
    // error.
    if (!AllDigits(text))
        throw EUsageError(command + ": N must be a rule number, not " + text);
    std::size_t n = 0;
    for (const char c : text) {
        n = n * 10 + static_cast<std::size_t>(c - '0');
        // Stops as soon as the number passes the list size, so a long run of digits never
        // overflows. With 3 rules, "12" stops at 12 and "0" stays 0, and both give "No rule". "2"
        // returns index 1.
        if (n > rules.size())
            break;
    }
    if (n < 1 || n > rules.size())
        throw ENorvaleError("No rule " + text);
    return n - 1;
}

// args[0] is the word "add" and is skipped, so the caller must have checked that args is not
// empty. Options apply in the order given, so a later --keyword or --position replaces an earlier
// one.
TRuleEditorValues ParseAddArgs(const std::vector<std::string>& args) {
    const TCliArgs given("rules add", std::vector<std::string>(args.begin() + 1, args.end()),
                         {{"--keyword", true},
                          {"--position", true},
                          {"--exclude", true},
                          {"--no-dashes", false},
                          {"--no-digits", false},
                          {"--exactly", true},
                          {"--at-most", true},
                          {"--ext", true}});
    TRuleEditorValues values;
    bool lengthGiven = false;
    for (const auto& [name, value] : given.Given()) {
        if (name == "--keyword") {
            values.keyword = value;
        } else if (name == "--position") {
            if (value == "anywhere")
                values.position = TKeyPosition::Anywhere;
            else if (value == "start")
                values.position = TKeyPosition::AtStart;
            else if (value == "end")
                values.position = TKeyPosition::AtEnd;
            else
                given.Fail("--position must be anywhere, start or end, not " + value);
        } else if (name == "--exclude") {
            values.excludeKeyword = value;
        } else if (name == "--no-dashes") {
            values.noDashes = true;
        } else if (name == "--no-digits") {
            values.noDigits = true;
        } else if (name == "--exactly" || name == "--at-most") {
            // The editor's length box takes digits only.
            if (lengthGiven)
                given.Fail("give --exactly or --at-most, not both");
            // The digits are kept as text in lengthText, and the choice of option sets whether the
            // length is exact or a maximum.
            if (!AllDigits(value))
                given.Fail(name + " takes digits only, not " + value);
            lengthGiven = true;
            values.lengthText = value;
            values.length =
                name == "--exactly" ? TLengthChoice::Exactly : TLengthChoice::NoMoreThan;
        } else if (name == "--ext") {
            // Each --ext starts again from no extensions, so the last --ext wins. An empty value
            // such as --ext "" leaves none.
            values.extensions = 0;
            std::vector<std::string> extensions;
            if (!value.empty())
                TSplStr::Split(',', value, extensions);
            for (const std::string& ext : extensions) {
                const int index = ExtensionIndex(ext);
                if (index < 0)
                    given.Fail("unknown extension " + ext);
                values.extensions |= ExtensionBit(static_cast<std::size_t>(index));
            }
        }
    }
    // The limit is checked once, after all options, on the byte size of both the keyword and the
    // excluded keyword.
    if (values.keyword.size() > kMaxKeywordLength ||
        values.excludeKeyword.size() > kMaxKeywordLength)
        given.Fail("a keyword holds at most " + std::to_string(kMaxKeywordLength) + " characters");
    return values;
}

// Dispatches on the first argument. Only list reads without the lock, and every other sub-command
// locks before loading.
int RulesCommand(TCliContext& context) {
    const std::vector<std::string>& args = context.Args();
    if (args.empty())
        throw EUsageError("rules: which of list, add, delete, check, uncheck, clear?");
    const std::string& sub = args[0];
    TSession& session = context.Session();

    if (sub == "list") {
        const TCliArgs given("rules list", std::vector<std::string>(args.begin() + 1, args.end()),
                             {{"--checked", false}});
        context.LoadRules();
        // The rules are copied, so the --checked filter never changes the session's own list.
        TRuleList rules = session.Rules();
        if (given.Has("--checked"))
            std::erase_if(rules, [](const TRule& r) { return !r.checked; });
        context.Out() << RuleListText(rules);
        return kExitOk;
    }

    // Every other sub-command changes the list, which the session saves.
    const auto load = [&] {
        // The order is check the set's path, then lock, then load, so the rules are read only
        // while the lock is held.
        context.RuleListPath();  // a --set that is not there fails before the lock
        context.LockForWriting();
        context.LoadRules();
    };
    if (sub == "add") {
        // Options are parsed before load, so a bad option fails without taking the lock.
        const TRuleEditorValues values = ParseAddArgs(args);
        load();
        session.InsertRule(BuildRule(values));
    } else if (sub == "delete") {
        if (args.size() != 2)
            throw EUsageError("rules delete: give one rule number");
        load();
        // The number is read against the list loaded under the lock, so it names a rule of the
        // current list.
        session.DeleteRule(RuleIndex(args[1], session.Rules(), "rules delete"));
    } else if (sub == "check" || sub == "uncheck") {
        if (args.size() != 2)
            throw EUsageError("rules " + sub + ": give a rule number or all");
        const bool on = sub == "check";
        load();
        if (args[1] == "all")
            session.SetAllRulesChecked(on);
        else
            session.SetRuleChecked(RuleIndex(args[1], session.Rules(), "rules " + sub), on);
        // Check and uncheck call SaveRules explicitly here.
        session.SaveRules();
    } else if (sub == "clear") {
        if (args.size() != 1)
            throw EUsageError("rules clear: takes no arguments");
        load();
        session.ClearRules();
    } else {
        throw EUsageError("rules: unknown sub-command " + sub);
    }
    return kExitOk;
}

// Rules are loaded without the lock, for reading only. The exit status carries the answer, kExitOk
// for yes and kExitNo for no, so scripts need not read the output.
int MatchCommand(TCliContext& context) {
    const std::vector<std::string>& args = context.Args();
    if (args.size() != 2)
        throw EUsageError("match: give NAME and EXTENSION");
    context.LoadRules();
    const bool yes = context.Session().ActiveRules().MatchesRules(args[0], args[1]);
    context.Out() << (yes ? "yes" : "no") << "\n";
    return yes ? kExitOk : kExitNo;
}

int ApplyCommand(TCliContext& context) {
    if (!context.Args().empty())
        throw EUsageError("apply: takes no arguments");
    TSession& session = context.Session();
    // Same order as rules: the path check, then the lock, then the rules.
    context.RuleListPath();
    context.LockForWriting();
    context.LoadRules();
    // A list that did not load would be saved back empty; stop before that.
    const std::vector<std::string> problems = session.LoadDomainLists();
    // Only the first problem is reported, and nothing is applied.
    if (!problems.empty())
        throw ENorvaleError(problems.front());
    const std::size_t found = session.ApplyRules();
    context.Out() << TDomainLists::FoundDomainsText(found) << "\n";
    return kExitOk;
}

const TCliCommand kRules(
    "rules",
    {"rules list [--checked]",
     "rules add [--keyword K] [--position anywhere|start|end] [--exclude X] [--no-dashes]",
     "          [--no-digits] [--exactly N | --at-most N] [--ext LIST]",
     "rules delete N | check N|all | uncheck N|all | clear"},
    RulesCommand);
const TCliCommand kMatch("match", {"match NAME EXTENSION   yes (exit 0) or no (exit 1)"},
                         MatchCommand);
const TCliCommand kApply("apply",
                         {"apply                  rebuild the match list with the checked rules"},
                         ApplyCommand);

}  // namespace

}  // namespace norvale
