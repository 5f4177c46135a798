#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "availability/qt/TRdapChecker.h"

class QAction;
class QToolButton;

namespace norvale {

class TGridsController;
class TSession;
struct TMainShell;

// "Check Availability": asks RDAP whether the chosen domains can be registered now,
// while the window stays usable, and keeps the answers for the grids' Availability
// column. The status bar's progress bar shows the run, with a Cancel button beside it.
class TAvailabilityController : public QObject {
    Q_OBJECT

public:
    TAvailabilityController(TSession& session, TMainShell& shell, TGridsController& grids);
    ~TAvailabilityController() override;

    // Edit menu and Ctrl+K; the grids' context menus have the same command as
    // CheckAvailability2, which always means the rows under the click.
    QAction* CheckAvailability1 = nullptr;
    QAction* CheckAvailability2 = nullptr;
    QToolButton* BtnCancelCheck = nullptr;

    void CheckAvailability1Click();
    void CheckAvailability2Click();
    void BtnCancelCheckClick();
    // What the command checks now: the selected rows of the grid in view, or every draft
    // when the drafts tab is active and nothing is selected. A grid always selects its
    // current row, so on the drafts tab one selected row counts as nothing selected,
    // except for the context menu, which selected the row it was opened on.
    std::vector<std::string> DomainsToCheck(bool fromContextMenu = false) const;
    void Check(std::vector<std::string> domains);
    bool Running() const { return starting_ || (checker_ && checker_->Running()); }

    // How the checks talk to the servers; tests shorten the waits.
    TRdapLimits Limits;

signals:
    // A run ended, finished or cancelled.
    void CheckEnded();

private:
    void Checked(int index);
    void Ended();
    void Redraw();

    TSession& session_;
    TMainShell& shell_;
    TGridsController& grids_;
    std::unique_ptr<TRdapChecker> checker_;
    QElapsedTimer clock_;
    qint64 lastRedrawMs_ = 0;
    int done_ = 0;
    bool starting_ = false;  // the registry of servers is being fetched
};

}  // namespace norvale
