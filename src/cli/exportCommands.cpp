// norvale-cli export: the export lines of a list, to a file or to stdout.
#include <ostream>
#include <string>
#include <vector>

#include "cli/TCli.h"
#include "cli/TCliArgs.h"
#include "domains/TDomainLists.h"
#include "output/TExportLines.h"

namespace norvale {

namespace {

struct TExportArgs {
    TListTab list = kTabMatch;
    TExportOptions options;
    std::string output;  // empty: stdout
};

TExportArgs ParseExportArgs(const std::vector<std::string>& args) {
    const TCliArgs given("export", args,
                         {{"--list", true},
                          {"--delimiter", true},
                          {"--no-date", false},
                          {"--no-size", false},
                          {"--output", true}});
    TExportArgs result;
    if (given.Has("--no-date"))
        result.options.Drop(kDateColumn);
    if (given.Has("--no-size"))
        result.options.Drop(kSizeColumn);
    if (const auto list = given.Value("--list"))
        result.list = TCliContext::ListForOption("export", *list);
    if (const auto delimiter = given.Value("--delimiter")) {
        // The desktop's delimiter box holds one character that is never a blank.
        if (delimiter->size() != 1 || static_cast<unsigned char>((*delimiter)[0]) <= ' ')
            given.Fail("--delimiter must be one character that is not a blank");
        result.options.Delimiter = (*delimiter)[0];
    }
    if (const auto output = given.Value("--output")) {
        if (output->empty())
            given.Fail("--output needs a file name");
        result.output = *output;
    }
    return result;
}

// Only reads the list, so it takes no lock; a damaged list file is reported, not
// moved aside.
int ExportCommand(TCliContext& context) {
    const TExportArgs args = ParseExportArgs(context.Args());
    TSession& session = context.Session();
    session.LoadList(args.list);
    if (!args.output.empty()) {
        session.ExportToFile(args.list, args.options, args.output);
        return kExitOk;
    }
    std::ostream& out = context.Out();
    session.WriteExport(args.list, args.options, [&out](std::string_view chunk) {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    });
    out.flush();
    if (!out)
        throw ENorvaleError("Cannot write the export to the standard output.");
    return kExitOk;
}

const TCliCommand kExport(
    "export",
    {"export [--list match|full|drafts] [--delimiter C] [--no-date] [--no-size] [--output FILE]",
     "                       the export lines of the list (default: match)"},
    ExportCommand);

}  // namespace

}  // namespace norvale
