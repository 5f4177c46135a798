// norvale-cli export: the export lines of a list, to a file or to stdout.
#include <ostream>
#include <string>
#include <vector>

#include "cli/TCli.h"
#include "cli/TCliArgs.h"
#include "domains/TColumnFilter.h"
#include "domains/TDomainLists.h"
#include "output/TExportLines.h"
#include "util/TAscii.h"

namespace norvale {

namespace {

// The parsed export command line. The list defaults to the match tab, and the options keep their
// own defaults until an option changes them.
struct TExportArgs {
    TListTab list = kTabMatch;
    TExportOptions options;
    std::vector<TColumnCondition> conditions;  // all must hold
    std::string output;                        // empty: stdout
};

// What --columns may choose, and what --filter may test.
constexpr const TColumn* kExportable[] = {&kNameColumn,  &kDateColumn,  &kSizeColumn, &kWordsColumn,
                                          &kSplitColumn, &kShapeColumn, &kScoreColumn};
// These columns can be tested by --filter. The domain and the extension can be filtered but not
// exported on their own, while the name column can be exported but not filtered.
constexpr const TColumn* kFilterable[] = {&kDomainColumn, &kExtensionColumn, &kDateColumn,
                                          &kSizeColumn,   &kWordsColumn,     &kSplitColumn,
                                          &kShapeColumn,  &kScoreColumn};

// Searches the given table in order and compares names with ASCII case folded, so "Size" finds
// size. It returns nullptr when no name matches, and callers then list the allowed names in their
// message.
template <std::size_t N>
const TColumn* ColumnNamed(const TColumn* const (&columns)[N], std::string_view name) {
    for (const TColumn* column : columns)
        if (EqualFolded(column->Name, name))
            return column;
    return nullptr;
}

// Joins the names in table order with ", " for error messages. For kExportable this gives "name,
// date, size, words, split, shape, score".
template <std::size_t N>
std::string ColumnNames(const TColumn* const (&columns)[N]) {
    std::string names;
    for (const TColumn* column : columns) {
        if (!names.empty())
            names += ", ";
        names += column->Name;
    }
    return names;
}

// Splits the list at commas and trims blanks from each piece. Order and repeats are kept, so
// "size, name,size" gives size, name, size. An empty piece, as in "name," or "a,,b", is looked up
// as an empty name and fails.
std::vector<TColumn> ParseColumns(const TCliArgs& given, std::string_view list) {
    std::vector<TColumn> columns;
    while (true) {
        // With no comma left, find gives npos, substr takes the rest of the text, and this piece
        // is the last.
        const std::size_t comma = list.find(',');
        const std::string_view name = TrimBlanks(list.substr(0, comma));
        const TColumn* column = ColumnNamed(kExportable, name);
        if (!column)
            given.Fail("--columns: \"" + std::string(name) + "\" is not one of " +
                       ColumnNames(kExportable));
        columns.push_back(*column);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return columns;
}

// Splits at the first '=' only, so the expression may hold '=' itself: "size==5" gives the name
// "size" and the expression "=5". The name is trimmed for the lookup but shown untrimmed in the
// error.
TColumnCondition ParseFilter(const TCliArgs& given, const std::string& filter) {
    const std::size_t equals = filter.find('=');
    if (equals == std::string::npos)
        given.Fail("--filter needs COLUMN=EXPRESSION, not " + filter);
    const std::string name = filter.substr(0, equals);
    const TColumn* column = ColumnNamed(kFilterable, TrimBlanks(name));
    if (!column)
        given.Fail("--filter: \"" + name + "\" is not one of " + ColumnNames(kFilterable));
    std::optional<TColumnCondition> condition;
    try {
        condition = TColumnCondition::Parse(*column, filter.substr(equals + 1));
    } catch (const EFilterError& e) {
        given.Fail(std::string("--filter: ") + e.what());
    }
    // Parse returning no condition is reported as an empty expression, as in "size=".
    if (!condition)
        given.Fail("--filter " + filter + ": the expression is empty");
    return *condition;
}

// --columns is parsed before --no-date and --no-size, so the drops act on the column list that
// --columns has already set.
TExportArgs ParseExportArgs(const std::vector<std::string>& args) {
    const TCliArgs given("export", args,
                         {{"--list", true},
                          {"--delimiter", true},
                          {"--no-date", false},
                          {"--no-size", false},
                          {"--columns", true},
                          {"--filter", true},
                          {"--output", true}});
    TExportArgs result;
    if (const auto columns = given.Value("--columns"))
        result.options.Columns = ParseColumns(given, *columns);
    // Walks the options in command-line order, so each repeated --filter adds one more condition.
    for (const auto& [option, value] : given.Given())
        if (option == "--filter")
            result.conditions.push_back(ParseFilter(given, value));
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
        // An empty name is refused because an empty output field means stdout.
        if (output->empty())
            given.Fail("--output needs a file name");
        result.output = *output;
    }
    return result;
}

// Only reads the list, so it takes no lock; a damaged list file is reported, not
// moved aside.
int ExportCommand(TCliContext& context) {
    // Parsing comes first, so a bad option fails before any list is loaded.
    const TExportArgs args = ParseExportArgs(context.Args());
    TSession& session = context.Session();
    session.LoadList(args.list);
    bool insight = false;
    // Insight is needed only when a chosen or filtered column reads kept values (words, split,
    // score). Plain exports skip refreshing the user's words.
    for (const TColumn& column : args.options.Columns) insight = insight || column.Source.IsKept();
    for (const TColumnCondition& condition : args.conditions)
        insight = insight || condition.Column().Source.IsKept();
    if (insight)
        session.RefreshUserWords();
    if (!args.conditions.empty()) {
        session.Lists().ForTab(args.list).SetFilter(
            [conditions = args.conditions](const TDomainTable& table, TDomainTable::TRecordId id) {
                for (const TColumnCondition& condition : conditions)
                    if (!condition.Matches(table, id))
                        return false;
                return true;
            });
    }
    // Export to a file returns here, and stdout is not touched.
    if (!args.output.empty()) {
        session.ExportToFile(args.list, args.options, args.output);
        return kExitOk;
    }
    std::ostream& out = context.Out();
    session.WriteExport(args.list, args.options, [&out](std::string_view chunk) {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    });
    // Flushing before checking the stream makes a late write failure, such as a closed pipe, an
    // error instead of exit 0.
    out.flush();
    if (!out)
        throw ENorvaleError("Cannot write the export to the standard output.");
    return kExitOk;
}

const TCliCommand kExport(
    "export",
    {"export [--list match|full|drafts] [--delimiter C] [--no-date] [--no-size]",
     "       [--columns LIST] [--filter COLUMN=EXPRESSION]... [--output FILE]",
     "                       the export lines of the list (default: match); LIST: a",
     "                       comma-separated choice of name, date, size, words, split,",
     "                       shape, score (default: name,date,size); each filter, in the",
     "                       syntax of the grid's filter row, on domain, extension, date,",
     "                       size, words, split, shape or score, must hold"},
    ExportCommand);

}  // namespace

}  // namespace norvale
