/*
 * Adds the "Check Availability" command to the Edit menu (Ctrl+K) and to each grid's context menu,
 * plus a hidden Cancel button in the status bar, and runs RDAP checks on the domains chosen from
 * the active grid. Check loads the settings and the RDAP bootstrap, then creates a TRdapChecker.
 * Its Checked signal stores each answer in the session's availability book, moves the progress bar
 * and redraws the views at most every kRedrawMs. Its Finished signal leads to Ended, which hides
 * the progress, schedules the checker's deletion, refreshes the lists and saves the book.
 * Running() holds from the bootstrap fetch until the checker stops, and both click handlers and
 * Check return early while it holds.
 */
#include "app/TAvailabilityController.h"

#include <QAbstractItemView>
#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

#include "app/TDomainGrid.h"
#include "app/TGridsController.h"
#include "app/TMainShell.h"
#include "availability/TAvailabilitySettings.h"
#include "session/TSession.h"
#include "util/qt/TQtText.h"
#include "util/ui/TPrompts.h"

namespace norvale {

namespace {
// The views redraw the column at most this often while answers come in.
constexpr qint64 kRedrawMs = 500;
}  // namespace

// The window is the QObject parent, so the controller is destroyed with the window.
TAvailabilityController::TAvailabilityController(TSession& session, TMainShell& shell,
                                                 TGridsController& grids)
    : QObject(shell.window), session_(session), shell_(shell), grids_(grids) {
    QWidget* parent = shell_.window;
    CheckAvailability1 = new QAction(QStringLiteral("&Check Availability"), parent);
    CheckAvailability1->setObjectName(QStringLiteral("CheckAvailability1"));
    CheckAvailability1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    shell_.Edit1->addSeparator();
    shell_.Edit1->addAction(CheckAvailability1);
    connect(CheckAvailability1, &QAction::triggered, this,
            GuardedCommand(parent, this, &TAvailabilityController::CheckAvailability1Click));
    CheckAvailability2 = new QAction(QStringLiteral("&Check Availability"), parent);
    CheckAvailability2->setObjectName(QStringLiteral("CheckAvailability2"));
    connect(CheckAvailability2, &QAction::triggered, this,
            GuardedCommand(parent, this, &TAvailabilityController::CheckAvailability2Click));
    // Each grid's context menu; a grid without one gets one of its own.
    for (int tab = 0; tab < 3; ++tab) {
        // Tabs without a grid are skipped.
        TDomainGrid* grid = grids_.GridForTab(tab);
        if (!grid)
            continue;
        QMenu* menu = grid->PopupMenu();
        if (!menu) {
            menu = new QMenu(grid);
            grid->SetPopupMenu(menu);
        }
        // The shared action is added only when the menu does not already hold it, so it never
        // appears twice in one menu.
        if (!menu->actions().contains(CheckAvailability2))
            menu->addAction(CheckAvailability2);
    }
    shell_.ListCommands.Add(
        {static_cast<QObject*>(CheckAvailability1), static_cast<QObject*>(CheckAvailability2)});

    BtnCancelCheck = new QToolButton(parent);
    BtnCancelCheck->setObjectName(QStringLiteral("BtnCancelCheck"));
    BtnCancelCheck->setText(QStringLiteral("Cancel"));
    // The button stays hidden until Check starts a run; Ended hides it again.
    BtnCancelCheck->setVisible(false);
    shell_.window->statusBar()->addWidget(BtnCancelCheck);
    connect(BtnCancelCheck, &QToolButton::clicked, this,
            GuardedCommand(parent, this, &TAvailabilityController::BtnCancelCheckClick));
}

TAvailabilityController::~TAvailabilityController() = default;

// Both columns are found by IndexOfColumn. If either is missing (-1), or there is no view or
// selection model, no selected rows are read. Rows are sorted by row number so the domains come
// out in the order shown, not the order they were selected. A row with name "shop" and extension
// "com" gives "shop.com".
std::vector<std::string> TAvailabilityController::DomainsToCheck(bool fromContextMenu) const {
    const int tab = shell_.ActiveTab();
    std::vector<std::string> domains;
    if (TDomainGrid* grid = grids_.GridForTab(tab)) {
        const int domainColumn = IndexOfColumn(grid->Columns(), kDomainColumn);
        const int extensionColumn = IndexOfColumn(grid->Columns(), kExtensionColumn);
        QAbstractItemView* view = grid->ActiveView();
        if (view && view->selectionModel() && domainColumn >= 0 && extensionColumn >= 0) {
            QModelIndexList rows = view->selectionModel()->selectedRows();
            std::sort(rows.begin(), rows.end(),
                      [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
            for (const QModelIndex& row : rows) {
                const QString name = row.siblingAtColumn(domainColumn).data().toString();
                const QString extension = row.siblingAtColumn(extensionColumn).data().toString();
                // A group row of a grouped view names no domain.
                if (!name.isEmpty() && !extension.isEmpty())
                    domains.push_back(FromQ(name + QLatin1Char('.') + extension));
            }
        }
    }
    // This happens on the drafts tab from the Edit menu with zero or one selected domain. The list
    // is replaced by every record of the draft table in row order, so three drafts with one row
    // selected check all three.
    if (tab == kTabDrafts && !fromContextMenu && domains.size() <= 1) {
        domains.clear();
        const TDomainTable& drafts = session_.kbmDraft();
        for (std::size_t row = 0; row < drafts.RecordCount(); ++row) {
            std::string domain;
            AppendNameWithExtension(drafts.ViewOf(drafts.RecordAtRow(row)), domain);
            domains.push_back(std::move(domain));
        }
    }
    return domains;
}

void TAvailabilityController::CheckAvailability1Click() {
    // A click while a check or a long session run is going does nothing.
    if (Running() || session_.InLongRun())
        return;
    Check(DomainsToCheck());
}

void TAvailabilityController::CheckAvailability2Click() {
    if (Running() || session_.InLongRun())
        return;
    Check(DomainsToCheck(true));
}

void TAvailabilityController::Check(std::vector<std::string> domains) {
    // An empty list returns before any status text or progress appears.
    if (Running() || domains.empty())
        return;
    session_.Availability();  // a file that cannot be read stops the run before it asks
    // Settings are read from the store on every run, so changes apply from the next run.
    const TAvailabilitySettings settings = TAvailabilitySettings::Load(session_.Store());
    shell_.RzStatusPane2->setText(QStringLiteral("Checking availability..."));
    TRdapBootstrap bootstrap;
    // The download waits in a local event loop: the command must not start again meanwhile.
    starting_ = true;
    try {
        bootstrap =
            LoadRdapBootstrap(session_.Folder(), settings.Bootstrap, UtcNow(), Limits.TimeoutMs);
    } catch (...) {
        // On failure the flag and status text are reset before rethrowing, so the command can be
        // started again.
        starting_ = false;
        shell_.RzStatusPane2->clear();
        throw;
    }
    starting_ = false;
    // This is a per-run copy, so the PerSecond value from the settings never overwrites the public
    // Limits.
    TRdapLimits limits = Limits;
    limits.PerSecond = settings.PerSecond;
    checker_ = std::make_unique<TRdapChecker>(std::move(bootstrap), limits);
    connect(
        checker_.get(), &TRdapChecker::Checked, this,
        [this, parent = shell_.window](int index) { RunCommand(parent, [&] { Checked(index); }); });
    connect(checker_.get(), &TRdapChecker::Finished, this,
            [this, parent = shell_.window] { RunCommand(parent, [this] { Ended(); }); });
    // Counters are reset before Start, so the first answer shows "1 of N". A zero lastRedrawMs_
    // delays the first redraw until 500 ms have passed.
    done_ = 0;
    clock_.start();
    lastRedrawMs_ = 0;
    QProgressBar* bar = shell_.RzProgressBar1;
    // The range is 0..N, so each answer moves the bar one step.
    bar->setRange(0, static_cast<int>(domains.size()));
    bar->setValue(0);
    BtnCancelCheck->setVisible(true);
    // The list moves into the checker; Checked reads it back by index through Domains().
    checker_->Start(std::move(domains));
}

void TAvailabilityController::Checked(int index) {
    TAvailabilityBook& book = session_.Availability();
    // The answer is kept with the current UTC time under the domain at that index.
    book.Record(checker_->Domains()[static_cast<std::size_t>(index)],
                {*checker_->ResultOf(index), UtcNow()});
    shell_.RzProgressBar1->setValue(++done_);
    shell_.RzStatusPane2->setText(QStringLiteral("Checking availability: %1 of %2")
                                      .arg(done_)
                                      .arg(checker_->Domains().size()));
    // The redraw is throttled. Answers at 100, 450 and 620 ms redraw only at 620 (620 - 0 >= 500),
    // and the next redraw waits until at least 1120 ms.
    if (clock_.elapsed() - lastRedrawMs_ >= kRedrawMs) {
        lastRedrawMs_ = clock_.elapsed();
        Redraw();
    }
    book.SaveIfDue(clock_.elapsed());
}

void TAvailabilityController::Redraw() {
    // The column reads the kept answers as it draws: a repaint shows the new ones
    // without resetting the views under the user's selection.
    for (int tab = 0; tab < 3; ++tab)
        if (TDomainGrid* grid = grids_.GridForTab(tab))
            if (QAbstractItemView* view = grid->ActiveView())
                view->viewport()->update();
}

void TAvailabilityController::Ended() {
    BtnCancelCheck->setVisible(false);
    shell_.RzProgressBar1->setValue(0);
    shell_.RzStatusPane2->clear();
    // The checker goes once its signal has returned.
    checker_.release()->deleteLater();
    // Sorted or filtered by the column, the lists order and filter again now; not under
    // a long run, which is working on the lists (the column redraws all the same).
    if (!session_.InLongRun())
        session_.AvailabilityChanged();
    Redraw();
    // CheckEnded is emitted whether saving succeeds or throws, so listeners learn of the end in
    // both cases.
    try {
        session_.Availability().SaveIfRecorded();
    } catch (...) {
        emit CheckEnded();
        throw;
    }
    emit CheckEnded();
}

void TAvailabilityController::BtnCancelCheckClick() {
    // Does nothing when no checker exists.
    if (checker_)
        checker_->Cancel();
}

}  // namespace norvale
