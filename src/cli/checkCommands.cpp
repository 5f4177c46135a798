// norvale-cli check: the availability of domains over RDAP.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <ostream>
#include <string>
#include <vector>

#include "availability/TAvailabilityBook.h"
#include "availability/TAvailabilitySettings.h"
#include "availability/qt/TRdapChecker.h"
#include "cli/TCli.h"
#include "cli/TCliArgs.h"

namespace norvale {

namespace {

// The list is loaded first, then each row, in row order, becomes "name.extension"; a fresh string
// per row, since AppendNameWithExtension appends to what it is given.
std::vector<std::string> DomainsOfList(TSession& session, TListTab tab) {
    session.LoadList(tab);
    const TDomainTable& table = session.Lists().ForTab(tab);
    std::vector<std::string> domains;
    domains.reserve(table.RecordCount());
    for (std::size_t row = 0; row < table.RecordCount(); ++row) {
        std::string domain;
        AppendNameWithExtension(table.ViewOf(table.RecordAtRow(row)), domain);
        domains.push_back(std::move(domain));
    }
    return domains;
}

int CheckCommand(TCliContext& context) {
    const TCliArgs given("check", context.Args(), {{"--list", true}}, true);
    if (given.Has("--list") && !given.Positional().empty())
        given.Fail("give NAME.EXT... or --list, not both");
    // The checker runs on a Qt event loop, so without the application object the command fails
    // with exit 3 rather than waiting forever.
    if (!QCoreApplication::instance())
        throw ENorvaleError("check needs the program's application object.");
    TSession& session = context.Session();
    // Without names, the list comes from --list, or the drafts when it is absent; a bad --list
    // value is a usage error before anything is locked.
    std::vector<std::string> domains =
        given.Positional().empty()
            ? DomainsOfList(session, TCliContext::ListForOption(
                                         "check", given.Value("--list").value_or("drafts")))
            : given.Positional();
    // The kept results are written: the desktop program must not be writing them too.
    context.LockForWriting();
    TAvailabilityBook& book = session.Availability();
    const TAvailabilitySettings settings = TAvailabilitySettings::Load(session.Store());
    std::ostream& err = context.Err();
    std::ostream& out = context.Out();
    // An empty list ends with exit 0 before the server registry is fetched.
    if (domains.empty()) {
        err << "Nothing to check.\n";
        return kExitOk;
    }
    // Without the registry of servers nothing can be asked: exit 3 with its reason.
    TRdapBootstrap bootstrap = LoadRdapBootstrap(session.Folder(), settings.Bootstrap, UtcNow());

    // Only the request rate comes from the settings; timeouts, retries and size limits keep their
    // defaults.
    TRdapLimits limits;
    limits.PerSecond = settings.PerSecond;
    TRdapChecker checker(std::move(bootstrap), limits);
    const std::size_t total = domains.size();
    std::size_t printed = 0;
    std::size_t done = 0;
    QElapsedTimer clock;
    clock.start();
    // Each result is recorded with its time, the book is saved when due and progress goes to err.
    // Lines go to out in input order: if domain 2 answers before 0 and 1, nothing is printed; when
    // 0 answers, its line goes out; when 1 answers, the lines of 1 and 2 follow.
    QObject::connect(&checker, &TRdapChecker::Checked, [&](int index) {
        const TAvailabilityResult& result = *checker.ResultOf(index);
        book.Record(checker.Domains()[static_cast<std::size_t>(index)], {result, UtcNow()});
        book.SaveIfDue(clock.elapsed());
        err << "Checked " << ++done << " of " << total << "\n";
        // In the order given: each line as soon as every line before it is out.
        while (printed < total && checker.ResultOf(static_cast<int>(printed))) {
            const TAvailabilityResult& r = *checker.ResultOf(static_cast<int>(printed));
            out << checker.Domains()[printed] << '\t' << AvailabilityText(r.Answer) << '\t'
                << r.Detail << '\n';
            ++printed;
        }
        out.flush();
    });
    checker.Start(std::move(domains));
    // Blocks in a local event loop until the check ends; the handler's captures by reference stay
    // valid because they live in this function.
    checker.WaitUntilDone();
    // Writes what was recorded since the last timed save.
    book.SaveIfRecorded();
    // Output failure is checked once at the end, so a broken stdout still lets every result be
    // recorded before exit 3.
    if (!out)
        throw ENorvaleError("Cannot write to the standard output.");
    return kExitOk;
}

const TCliCommand kCheck(
    "check",
    {"check [--list drafts|match|full] [NAME.EXT...]",
     "                       the availability of each domain over RDAP (default: the",
     "                       drafts): name.extension, answer, detail, tab-separated"},
    CheckCommand);

}  // namespace

}  // namespace norvale
