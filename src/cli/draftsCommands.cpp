// norvale-cli drafts: add, list and delete drafts by hand.
#include <charconv>
#include <ostream>
#include <string>
#include <vector>

#include "cli/TCli.h"
#include "domains/TDomainLists.h"
#include "output/TExportLines.h"
#include "update/TListImport.h"

namespace norvale {

namespace {

// One or two words: the domain and an optional date.
int DraftsAdd(TCliContext& context, const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2)
        throw EUsageError("drafts add: give NAME.EXTENSION and, if you like, a DATE");
    const std::string& domain = args[0];
    if (domain.empty() || domain.rfind("--", 0) == 0)
        throw EUsageError("drafts add: give NAME.EXTENSION");
    // A "," would split the domain as a list line and take part of it for the date.
    if (domain.find(',') != std::string::npos)
        throw EUsageError("drafts add: NAME.EXTENSION cannot hold \",\"");
    // The domain is read as a list line would be, which is why a "," is refused above.
    TDomainRecord record = RecordOfLine(domain);
    if (args.size() == 2)
        record.ExDate = std::string(StoredText(TDomainField::ExDate, args[1]));
    // The lock is taken only after every argument check, so a usage error never waits on or holds
    // the data folder.
    context.LockForWriting();
    // Only the draft list: the other two may be millions of records a draft never needs.
    context.Session().LoadList(kTabDrafts);
    context.Session().AddDraft(record);
    return kExitOk;
}

// Listing only reads, so it takes no lock and can run while the desktop program holds it.
int DraftsList(TCliContext& context, const std::vector<std::string>& args) {
    if (!args.empty())
        throw EUsageError("drafts list: takes no arguments");
    context.Session().LoadList(kTabDrafts);
    context.Out() << context.Session().ExportText(kTabDrafts, TExportOptions{});
    return kExitOk;
}

int DraftsDelete(TCliContext& context, const std::vector<std::string>& args) {
    if (args.size() != 1)
        throw EUsageError("drafts delete: give the number N of one draft");
    const std::string& text = args[0];
    std::size_t n = 0;
    // from_chars rejects signs, spaces and out-of-range numbers; the end check refuses trailing
    // text such as "3x", and 0 is refused because drafts count from 1.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n == 0)
        throw EUsageError("drafts delete: N must be a number from 1, not " + text);
    context.LockForWriting();
    TSession& session = context.Session();
    session.LoadList(kTabDrafts);
    // The count is read after loading, so N is checked against the list as it is on disk.
    const std::size_t count = session.kbmDraft().RecordCount();
    if (n > count)
        throw ENorvaleError("No draft " + text + ": the draft list holds " + std::to_string(count));
    // From counting from 1 to an index from 0: N = 1 deletes the record at index 0.
    session.DeleteDraft(n - 1);
    return kExitOk;
}

// The first word chooses the sub-command, and only the words after it are passed on.
int DraftsCommand(TCliContext& context) {
    const std::vector<std::string>& args = context.Args();
    if (args.empty())
        throw EUsageError("drafts: add, list or delete?");
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args.front() == "add")
        return DraftsAdd(context, rest);
    if (args.front() == "list")
        return DraftsList(context, rest);
    if (args.front() == "delete")
        return DraftsDelete(context, rest);
    throw EUsageError("drafts: unknown sub-command " + args.front());
}

const TCliCommand kDrafts(
    "drafts",
    {"drafts add NAME.EXTENSION [DATE]",
     "                         append a draft (an empty date when none is given)",
     "drafts list            the drafts, as export --list drafts prints them",
     "drafts delete N        remove draft N (counted from 1)"},
    DraftsCommand);

}  // namespace

}  // namespace norvale
