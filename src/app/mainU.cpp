#include "app/mainU.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "app/TAvailabilityController.h"
#include "app/TDomainGrid.h"
#include "app/TGridsController.h"
#include "app/TMainShell.h"
#include "app/TOutputController.h"
#include "app/TRulesController.h"
#include "app/TSetsController.h"
#include "app/TUpdateController.h"
#include "util/TRegistry.h"
#include "util/TWindowState.h"
#include "util/qt/TQtText.h"
#include "util/ui/TPrompts.h"

namespace norvale {

void TfrmMain::NameApplication() {
    QApplication::setApplicationName(QStringLiteral("Norvale"));
    // No display name: once one is set, the platform appends it to every window title
    // ("Norvale v1.0 - Norvale", dialog titles cut short), and each title here already
    // says what it is.
    // The desktop file name matches the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.norvale.Norvale"));
}

TfrmMain::TfrmMain(const TMainOptions& options, QWidget* parent)
    : QMainWindow(parent),
      session_(std::make_unique<TSession>(TSessionPaths{options.dataFolder, options.settingsFile})),
      listsInBackground_(options.listsInBackground) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Norvale v1.0"));
    resize(850, 640);
    setMinimumSize(800, 600);
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);

    shell_ = std::make_unique<TMainShell>(this);
    shell_->ShowDomainCount = [this] { ShowDomainCount(); };
    session_->LongRunChanged = [this](bool running) { LongRunChanged(running); };

    grids_ = new TGridsController(*session_, *shell_);
    rules_ = new TRulesController(*session_, *shell_, *grids_);
    update_ = new TUpdateController(*session_, *shell_);
    sets_ = new TSetsController(*session_, *shell_, rules_->PopupMenu1());
    output_ = new TOutputController(*session_, *shell_);
    availability_ = new TAvailabilityController(*session_, *shell_, *grids_);
    connect(sets_, &TSetsController::RulesReplaced, rules_, &TRulesController::ShowRules);
    output_->ReportColumns = [this](int tab) {
        const TDomainGrid* grid = grids_->GridForTab(tab);
        return grid ? grid->ShownOptionalColumns() : std::vector<TColumn>{};
    };

    FormCreate();
    if (listsInBackground_)
        StartReadingLists();

    // Centred unless the last run left a place that a screen shows.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    RunStartupStep([this] { RestoreWindowState(); });
}

void TfrmMain::RestoreWindowState() {
    TRegistry registry(session_->Store());
    const TWindowState state = TWindowState::Load(registry);
    if (state.geometry) {
        std::vector<TScreenRect> screens;
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->availableGeometry();
            screens.push_back({area.x(), area.y(), area.width(), area.height()});
        }
        const TScreenRect& g = *state.geometry;
        if (ShownOnAScreen(g, screens))
            setGeometry(g.x, g.y, std::max(g.width, minimumWidth()),
                        std::max(g.height, minimumHeight()));
    }
    if (state.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    for (const auto& [splitter, sizes] : {std::pair{shell_->MainSplitter, &state.mainSplitter},
                                          std::pair{shell_->UpperSplitter, &state.upperSplitter}}) {
        if (static_cast<int>(sizes->size()) == splitter->count())
            splitter->setSizes(QList<int>(sizes->begin(), sizes->end()));
    }
    if (state.activeTab && *state.activeTab >= 0 &&
        *state.activeTab < shell_->PageControl1->count())
        shell_->PageControl1->setCurrentIndex(*state.activeTab);
    grids_->RestoreGridStates(state);
}

void TfrmMain::StoreWindowState() {
    TWindowState state;
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    if (normal.isValid())
        state.geometry = TScreenRect{normal.x(), normal.y(), normal.width(), normal.height()};
    state.maximized = isMaximized();
    for (const auto& [splitter, sizes] : {std::pair{shell_->MainSplitter, &state.mainSplitter},
                                          std::pair{shell_->UpperSplitter, &state.upperSplitter}}) {
        for (const int size : splitter->sizes()) sizes->push_back(size);
    }
    state.activeTab = shell_->PageControl1->currentIndex();
    grids_->StoreGridStates(state);
    TRegistry registry(session_->Store());
    state.Save(registry);
}

TfrmMain::~TfrmMain() {
    // The reader works on the session's folder: it ends before anything goes.
    if (listReader_.joinable())
        listReader_.join();
    // The session and the frame go before the window's children do: the grids observe
    // the session's tables and go first, and nothing may call back into either.
    session_->LongRunChanged = nullptr;
    QObject::disconnect(shell_->PageControl1, nullptr, this, nullptr);
    grids_->Teardown();
}

void TfrmMain::RunStartupStep(const std::function<void()>& step) {
    // Every step runs, each guarded on its own: one bad file must not leave the other
    // lists empty, or a later save would write an empty list over a good file.
    try {
        step();
    } catch (const std::exception& e) {
        startupProblems_.emplace_back(e.what());
    }
}

void TfrmMain::FormCreate() {
    TSettingsStore& store = session_->Store();
    if (!store.LoadProblem().empty()) {
        startupProblems_.push_back(store.LoadProblem());
        store.ClearLoadProblem();
    }
    // 1. The data folder: on this system always the per-user data folder, which is
    //    the application-data branch of the original decision.
    const auto runStep = [this](const std::function<void()>& step) { RunStartupStep(step); };
    // 2, 3. The resource list and the resources menus.
    RunStartupStep([this] { update_->StartupResources(); });
    // 4, 5. The data folder and the sets folder.
    RunStartupStep([this] { session_->Folder().EnsureDataFolder(); });
    RunStartupStep([this] { session_->Folder().EnsureSetsFolder(); });
    // Folders and files left open to other users by an older version or by hand.
    RunStartupStep([this] { session_->RestrictDataFolderToOwner(); });
    // 6 to 10. Active keywords, extension check marks, the rules file, the default
    //    set and the active rules.
    rules_->Startup(runStep);
    // 11. The full list, the match list and the draft list, unless they are read on a
    //     thread of their own once the window is built.
    if (!listsInBackground_)
        RunStartupStep([this] {
            for (const std::string& problem : session_->LoadDomainLists())
                startupProblems_.push_back(problem);
        });
    // 12. The stored skin.
    RunStartupStep([this] { grids_->StartupSkins(); });
    // 13. The grids' optional columns and the user's words.
    RunStartupStep([this] { grids_->StartupColumns(); });
    // The kept answers of earlier availability checks, for the Availability column.
    RunStartupStep([this] { session_->Availability(); });
}

void TfrmMain::StartReadingLists() {
    const std::string unsettled = session_->SettleDataFolder();
    if (!unsettled.empty())
        startupProblems_.push_back(unsettled);
    listsRun_ = std::make_unique<TSession::TLongRun>(*session_);
    const TSession& session = *session_;
    listReader_ = std::thread([this, &session] {
        auto read = std::make_shared<TDomainLists::TReadLists>();
        try {
            *read = session.ReadDomainLists();
        } catch (const std::exception& e) {
            read->problems.emplace_back(e.what());
        }
        // Queued to the window's thread; dropped if the window is gone by then.
        QMetaObject::invokeMethod(
            this, [this, read] { ListsRead(std::move(*read)); }, Qt::QueuedConnection);
    });
}

void TfrmMain::ListsRead(TDomainLists::TReadLists&& read) {
    listReader_.join();
    const std::vector<std::string> problems = session_->AdoptDomainLists(std::move(read));
    listsRun_.reset();
    ShowDomainCount();
    // Shown now if the window is already up, else with the other start-up problems.
    for (const std::string& problem : problems) {
        startupProblems_.push_back(problem);
        if (shownOnce_)
            TPrompts::Error(this, ToQ(problem));
    }
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    FormShow();
    if (!startupProblems_.empty()) {
        // Reported once the window is on screen, so each box has its owner.
        QTimer::singleShot(0, this, [this] {
            for (const std::string& problem : startupProblems_) TPrompts::Error(this, ToQ(problem));
        });
    }
}

void TfrmMain::FormShow() {
    ShowDomainCount();
}

int TfrmMain::ActiveTab() const {
    return shell_->ActiveTab();
}

void TfrmMain::ShowDomainCount() {
    if (listsRun_) {
        shell_->RzStatusPane1->setText(QStringLiteral("Loading lists..."));
        return;
    }
    shell_->RzStatusPane1->setText(ToQ(session_->Lists().DomainCountText(ActiveTab())));
}

void TfrmMain::LongRunChanged(bool running) {
    // One switch for every path into and out of a run: the list and rule commands and
    // the list tabs.
    if (running)
        shell_->ListCommands.Disable();
    else
        shell_->ListCommands.Enable();
    shell_->PageControl1->setEnabled(!running);
}

bool TfrmMain::FormCloseQuery() const {
    const QCursor* cursor = QApplication::overrideCursor();
    return !(cursor && cursor->shape() == Qt::WaitCursor);
}

void TfrmMain::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    RunCommand(this, [this] { StoreWindowState(); });
    RunCommand(this, [this] { rules_->Close(); });
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

}  // namespace norvale
