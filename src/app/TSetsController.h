#pragma once

#include <QObject>
#include <string>

class QAction;
class QMenu;

namespace norvale {

class TSession;
struct TMainShell;
class TfrmDelete;
class TfrmSave;

// The configuration sets on the main window: the File menu's and the rule list
// pop-up's set items, the save dialog and the open/delete dialog.
class TSetsController : public QObject {
    Q_OBJECT

public:
    // ruleListMenu: the rule list's pop-up, which gets the set items after its own.
    TSetsController(TSession& session, TMainShell& shell, QMenu* ruleListMenu);

    void OpenSet1Click();
    void SaveSet1Click();
    void DeleteSet1Click();
    void BacktoDefaultSet1Click();
    void PopupMenu1Popup();
    // Makes the set of that name current; the set that was current is saved first.
    void OpenSetNamed(const std::string& name);

    TfrmSave& SaveDialog() { return *frmSave_; }
    TfrmDelete& OpenDeleteDialog() { return *frmDelete_; }

signals:
    // Another rule list is current: the rule list view shows it.
    void RulesReplaced();

private:
    TSession& session_;
    TMainShell& shell_;
    TfrmSave* frmSave_ = nullptr;
    TfrmDelete* frmDelete_ = nullptr;
    QAction* BacktoDefaultSet1 = nullptr;
};

}  // namespace norvale
