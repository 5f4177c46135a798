// norvale-cli import and update: a deleting-domains list from a local file or from the
// web, into the full list and the match list.
#include <QCoreApplication>
#include <ostream>
#include <string>

#include "cli/TCli.h"
#include "update/TImportCommit.h"
#include "update/TListImport.h"
#include "update/qt/TDownloader.h"
#include "update/qt/TUpdateRun.h"

namespace norvale {

namespace {

// The lists are written first; the command prints only what was saved.
int Finish(TCliContext& context, TImportResult&& result) {
    CommitListFiles(context.Folder(), result.full, result.match);
    context.Out() << ImportedText(result) << "\n";
    return kExitOk;
}

// The checked rules of the rule list the command works on, ready to match.
void LoadRulesForImport(TCliContext& context) {
    context.RuleListPath();  // a --set that is not there fails before the lock
    context.LockForWriting();
    context.LoadRules();
}

int ImportCommand(TCliContext& context) {
    if (context.Args().size() != 1)
        throw EUsageError("import needs one FILE");
    LoadRulesForImport(context);
    return Finish(context, context.Session().ImportListFile(context.Args()[0]));
}

int UpdateCommand(TCliContext& context) {
    if (!context.Args().empty())
        throw EUsageError("update takes no arguments");
    if (!QCoreApplication::instance())
        throw ENorvaleError("update needs the program's application object.");
    // The built-in hosts are not the ones the user chose; the damage was reported.
    if (!context.Settings().LoadProblem().empty())
        throw ENorvaleError(
            "The update was not started: the web addresses of the settings file \"" +
            context.Settings().FilePath() + "\" cannot be read.");
    LoadRulesForImport(context);
    TSession& session = context.Session();
    session.CleanDataFolder();
    TDownloader http;
    bool quiet = false;
    QObject::connect(&http, &TDownloader::WorkEnd, [&] {
        if (!quiet)
            context.Err() << "Download completed.\n";
    });
    TUpdateHooks hooks;
    hooks.status = [&](const std::string& text) { context.Err() << text << "\n"; };
    hooks.notice = hooks.status;
    hooks.quiet = [&](bool on) { quiet = on; };
    hooks.matcher = session.Matcher();
    hooks.progress = [&](std::size_t i) { context.Err() << LoadingText(i) << "\n"; };
    return Finish(context, RunUpdate(http, session.Folder(), session.Store(),
                                     TWebAddresses::Load(session.Store()), hooks));
}

const TCliCommand kImport(
    "import",
    {"import FILE            import a list from a zip holding PoolDeletingDomainsList.txt,",
     "                       or from that text file itself"},
    ImportCommand);
const TCliCommand kUpdate(
    "update", {"update                 download the list and import it (progress on stderr)"},
    UpdateCommand);

}  // namespace

}  // namespace norvale
