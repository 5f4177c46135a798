/*
 * Wires the update, import, help, web site, update check and about commands to their handlers, and
 * builds the two resources menus from the stored resource list. An update or an import goes
 * through Run. Run takes a TRunHold, prepares the update dialog either for the web or for a given
 * file, and executes the dialog. EndRun then releases the hold and writes the dialog's summary and
 * notices to the status pane. The dialog's RunEnded signal can end the run before Execute returns;
 * hold_ makes the second EndRun do nothing. Resource items find their addresses through
 * resourceLinks_, which is replaced together with the menus.
 */
#include "app/TUpdateController.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/TMainShell.h"
#include "update/TResources.h"
#include "update/TWebAddresses.h"
#include "update/ui/aboutU.h"
#include "update/ui/downloaddom_u.h"
#include "util/TPlatform.h"
#include "util/qt/TQtText.h"
#include "util/ui/TPrompts.h"
#include "util/ui/TUrlOpener.h"

namespace norvale {

namespace {
// Menus take "&" as an accelerator mark; doubled, it shows as itself.
QString MenuText(const std::string& caption) {
    // For example, a caption "A & B" becomes "A && B", which the menu shows as "A & B" with no
    // accelerator.
    return ToQ(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
}  // namespace

// The constructor turns the toolbar off and the destructor turns it back on. The long run lasts
// exactly as long as the hold, and copying is deleted so the toolbar is re-enabled only once.
struct TUpdateController::TRunHold {
    explicit TRunHold(TSession& session, QWidget* toolbar) : run(session), toolbar_(toolbar) {
        toolbar_->setEnabled(false);
    }
    ~TRunHold() { toolbar_->setEnabled(true); }
    TRunHold(const TRunHold&) = delete;
    TRunHold& operator=(const TRunHold&) = delete;

    TSession::TLongRun run;

private:
    QWidget* toolbar_;
};

TUpdateController::TUpdateController(TSession& session, TMainShell& shell)
    : QObject(shell.window), session_(session), shell_(shell) {
    frmUpdateB_ = new TfrmUpdateB(session_, shell_.window);
    connect(frmUpdateB_, &TfrmUpdateB::ResourcesChanged, this, [this] { BuildResourceMenus(); });
    // The run may end while the dialog is still open; the hold is then released at that point
    // rather than when the dialog closes.
    connect(frmUpdateB_, &TfrmUpdateB::RunEnded, this, [this] { EndRun(); });

    QWidget* parent = shell_.window;
    const auto command = [this, parent](void (TUpdateController::*handler)()) {
        return GuardedCommand(parent, this, handler);
    };
    connect(shell_.BtnInternet, &QToolButton::clicked, this,
            command(&TUpdateController::BtnInternetClick));
    connect(shell_.New1, &QAction::triggered, this, command(&TUpdateController::New1Click));
    connect(shell_.ImportList1, &QAction::triggered, this,
            command(&TUpdateController::ImportList1Click));
    // These three are registered in ListCommands, so a long run turns them off along with the list
    // commands.
    for (QObject* item :
         {static_cast<QObject*>(shell_.BtnInternet), static_cast<QObject*>(shell_.New1),
          static_cast<QObject*>(shell_.ImportList1)}) {
        TCommandGroup::SetEnabled(item, true);
        shell_.ListCommands.Add(item);
    }

    // Each menu item runs its toolbar twin's handler, so both open the same address.
    connect(shell_.BtnHelp, &QToolButton::clicked, this, command(&TUpdateController::BtnHelpClick));
    connect(shell_.Help2, &QAction::triggered, this, command(&TUpdateController::BtnHelpClick));
    // This item may be null, because BuildResourceMenus clears it from the shell.
    if (shell_.OnlineHelp1) {
        connect(shell_.OnlineHelp1, &QAction::triggered, this,
                command(&TUpdateController::BtnHelpClick));
        shell_.OnlineHelp1->setEnabled(true);
    }
    connect(shell_.btnWeb, &QToolButton::clicked, this, command(&TUpdateController::btnWebClick));
    connect(shell_.NorvaleOnWeb1, &QAction::triggered, this,
            command(&TUpdateController::btnWebClick));
    connect(shell_.bCheckUpdates, &QToolButton::clicked, this,
            command(&TUpdateController::bCheckUpdatesClick));
    connect(shell_.Checkforupdates1, &QAction::triggered, this,
            command(&TUpdateController::bCheckUpdatesClick));
    connect(shell_.About1, &QAction::triggered, this, command(&TUpdateController::About1Click));
    // These are only enabled, not registered in ListCommands, so the long-run switch leaves them
    // as they are.
    for (QObject* item : std::initializer_list<QObject*>{
             shell_.BtnHelp, shell_.Help2, shell_.btnWeb, shell_.NorvaleOnWeb1,
             shell_.bCheckUpdates, shell_.Checkforupdates1, shell_.About1})
        TCommandGroup::SetEnabled(item, true);
}

TUpdateController::~TUpdateController() = default;

void TUpdateController::StartupResources() {
    // The default resource list is written before the menus read it, so a first start has
    // something to build from.
    EnsureDefaultResources(session_.Store(), TWebAddresses::Load(session_.Store()));
    resourceLinks_.clear();
    BuildResourceMenus();
}

void TUpdateController::BtnInternetClick() {
    // An empty path means an update from the web, not an import.
    Run({});
}

void TUpdateController::ImportList1Click() {
    const QString path = TPrompts::OpenFileName(
        shell_.window, QStringLiteral("Import List"),
        QStringLiteral("Deleting-domains lists (*.zip *.txt);;All files (*)"));
    // A cancelled file dialog gives an empty path, so nothing runs.
    if (path.isEmpty())
        return;
    ImportListFile(path.toStdString());
}

void TUpdateController::ImportListFile(const std::string& path) {
    // Run would take an empty path as a web update, so one is refused here.
    if (path.empty())
        return;
    Run(path);
}

void TUpdateController::Run(const std::string& importPath) {
    // The hold is taken before the dialog is prepared, so the commands and the toolbar stay off
    // for the whole run.
    hold_ = std::make_unique<TRunHold>(session_, shell_.TB);
    if (importPath.empty())
        frmUpdateB_->PrepareUpdate();
    else
        frmUpdateB_->PrepareImport(importPath);
    frmUpdateB_->Execute();
    EndRun();  // already done, unless the showing ended without a run
}

void TUpdateController::EndRun() {
    // This guard makes a second call harmless, whether it comes from RunEnded or from Run.
    if (!hold_)
        return;
    // The hold is released first, so the commands and the toolbar are back on before the status is
    // updated.
    hold_.reset();
    shell_.RzStatusPane2->setText(ToQ(frmUpdateB_->ImportedSummary()));
    // What the run went on without stays at hand once the dialog has closed.
    shell_.RzStatusPane2->setToolTip(ToQ(frmUpdateB_->Notices()));
    if (shell_.ShowDomainCount)
        shell_.ShowDomainCount();
}

void TUpdateController::BuildResourceMenus() {
    // A value of another type fails here, before anything was removed: the menus keep
    // what they hold.
    const auto lines = ReadResources(session_.Store());
    if (!lines)
        return;
    // The menus are worked out in full before anything is cleared.
    const TResourceMenus menus = ResourceMenusOf(*lines);

    shell_.Resources1->clear();
    shell_.PopResource->clear();  // the first build also removes "Online Help" and "Domains"
    // The cleared menus held these items, so the shell's pointers to them are nulled.
    shell_.OnlineHelp1 = nullptr;
    shell_.Domains1 = nullptr;
    resourceLinks_ = menus.linkLines;
    // Both menus get the same groups, so the single resourceLinks_ list serves items from either
    // menu.
    for (QMenu* top : {shell_.Resources1, shell_.PopResource}) {
        for (const TResourceGroup& group : menus.groups) {
            QMenu* sub = top->addMenu(MenuText(group.caption));
            for (const std::string& link : group.links) {
                QAction* item = sub->addAction(MenuText(link));
                // The item is captured so that its caption can be looked up when it is clicked.
                connect(item, &QAction::triggered, this, [this, item] { ResourceItemClick(item); });
            }
        }
    }
}

void TUpdateController::ResourceItemClick(QAction* item) {
    // The address is found from the item's caption, the link lines and the web addresses read from
    // the store at the time of the click.
    TUrlOpener::Open(ToQ(ResourceAddressFor(resourceLinks_, FromQ(item->text()),
                                            TWebAddresses::Load(session_.Store()))),
                     shell_.window);
}

void TUpdateController::BtnHelpClick() {
    // The web addresses are loaded on each click, so changes in the store take effect without a
    // restart.
    TUrlOpener::Open(ToQ(TWebAddresses::Load(session_.Store()).OnlineHelpUrl()), shell_.window);
}

void TUpdateController::btnWebClick() {
    TUrlOpener::Open(ToQ(TWebAddresses::Load(session_.Store()).HomePage()), shell_.window);
}

void TUpdateController::bCheckUpdatesClick() {
    std::string version;
    // A version that cannot be read leaves the query empty; the page is opened anyway.
    try {
        // VersionSource, when set, is used in place of ProgramVersion.
        version = VersionSource ? VersionSource() : ProgramVersion();
    } catch (const std::exception&) {
        version.clear();
    }
    TUrlOpener::Open(ToQ(TWebAddresses::Load(session_.Store()).UpdateCheckUrl(version)),
                     shell_.window);
}

void TUpdateController::About1Click() {
    // A new box each time, owned by no window; it goes when it closes.
    TfrmAbout box(TWebAddresses::Load(session_.Store()).HomePage());
    // The box is modal and lives on the stack, so it is destroyed when exec returns.
    box.exec();
}

}  // namespace norvale
