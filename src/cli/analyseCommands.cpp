// norvale-cli analyse: the name insight of names given on the command line.
#include <ostream>
#include <string>
#include <vector>

#include "cli/TCli.h"
#include "cli/TCliArgs.h"
#include "insight/TNameInsight.h"

namespace norvale {

namespace {

// Reads the user's words of the data folder, as the lists' columns do; writes nothing.
int AnalyseCommand(TCliContext& context) {
    const TCliArgs given("analyse", context.Args(), {}, true);
    if (given.Positional().empty())
        given.Fail("no name given");
    context.Session().RefreshUserWords();
    std::ostream& out = context.Out();
    for (const std::string& name : given.Positional()) {
        const TNameInsight insight = AnalyseName(name);
        out << name << '\t' << insight.Words << '\t' << insight.Split << '\t' << insight.Shape
            << '\t' << insight.Score() << '\n';
    }
    out.flush();
    if (!out)
        throw ENorvaleError("Cannot write to the standard output.");
    return kExitOk;
}

const TCliCommand kAnalyse("analyse",
                           {"analyse NAME...        the words, split, shape and score of each name",
                            "                       (the name without its extension), one line",
                            "                       each, tab-separated"},
                           AnalyseCommand);

}  // namespace

}  // namespace norvale
