/*
 * Wires the configuration-set commands (open, save, delete and back to the default set) from the
 * File menu and, when one is given, from the rule list's pop-up to handlers that run through
 * GuardedCommand. Every set item is registered in the shell's ListCommands, so the main window's
 * long-run switch turns them off and on together. Saving goes through the save dialog. Opening and
 * deleting share one dialog whose OpenMode picks its role, and it reaches OpenSetNamed through a
 * callback. Each change of the current set emits RulesReplaced and then works out again whether
 * "Back to Default Set" is offered.
 */
#include "app/TSetsController.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>

#include "app/TMainShell.h"
#include "session/TSession.h"
#include "sets/ui/deleteU.h"
#include "sets/ui/saveU.h"
#include "util/ui/TPrompts.h"

namespace norvale {

TSetsController::TSetsController(TSession& session, TMainShell& shell, QMenu* ruleListMenu)
    : QObject(shell.window), session_(session), shell_(shell) {
    frmSave_ = new TfrmSave(session_.Folder(), shell_.window);
    frmDelete_ = new TfrmDelete(session_.Folder(), shell_.window);
    // The open/delete dialog only chooses a name; making that set current is done here, so the
    // signal and the menu refresh below always follow.
    frmDelete_->OpenSet = [this](const std::string& name) { OpenSetNamed(name); };

    QWidget* parent = shell_.window;
    const auto command = [this, parent](void (TSetsController::*handler)()) {
        return GuardedCommand(parent, this, handler);
    };

    QAction* OpenSet2 = nullptr;
    QAction* SaveSet2 = nullptr;
    QAction* DeleteSet2 = nullptr;
    // Without a pop-up the three pop-up items stay null, and the wiring loop below skips them.
    if (ruleListMenu) {
        ruleListMenu->addSeparator();
        OpenSet2 = ruleListMenu->addAction(QStringLiteral("&Open Set"));
        OpenSet2->setObjectName(QStringLiteral("OpenSet2"));
        SaveSet2 = ruleListMenu->addAction(QStringLiteral("&Save Set"));
        SaveSet2->setObjectName(QStringLiteral("SaveSet2"));
        DeleteSet2 = ruleListMenu->addAction(QStringLiteral("Delete Se&t"));
        DeleteSet2->setObjectName(QStringLiteral("DeleteSet2"));
        ruleListMenu->addSeparator();
        BacktoDefaultSet1 = ruleListMenu->addAction(QStringLiteral("&Back to Default Set"));
        BacktoDefaultSet1->setObjectName(QStringLiteral("BacktoDefaultSet1"));
        // The real state is set by PopupMenu1Popup further down, once both items are wired.
        BacktoDefaultSet1->setEnabled(false);
        // Enablement is worked out again each time either menu is about to show, so it matches the
        // session's state at that moment.
        connect(ruleListMenu, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
        connect(BacktoDefaultSet1, &QAction::triggered, this,
                command(&TSetsController::BacktoDefaultSet1Click));
        shell_.ListCommands.Add(BacktoDefaultSet1);
    }
    // The File menu's item serves the same command; both are offered only while a set
    // other than the default is in use.
    connect(shell_.BacktoDefaultSet2, &QAction::triggered, this,
            command(&TSetsController::BacktoDefaultSet1Click));
    connect(shell_.File1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    shell_.ListCommands.Add(shell_.BacktoDefaultSet2);
    // Sets the starting state for both items before either menu has been shown.
    PopupMenu1Popup();
    // Each row pairs a File menu item with its pop-up twin and the one handler they share.
    const struct {
        QAction* items[2];
        void (TSetsController::*handler)();
    } wiring[] = {{{shell_.OpenSet1, OpenSet2}, &TSetsController::OpenSet1Click},
                  {{shell_.SaveSet1, SaveSet2}, &TSetsController::SaveSet1Click},
                  {{shell_.DeleteSet1, DeleteSet2}, &TSetsController::DeleteSet1Click}};
    for (const auto& w : wiring) {
        for (QAction* item : w.items) {
            if (!item)
                continue;
            connect(item, &QAction::triggered, this, command(w.handler));
            item->setEnabled(true);
            shell_.ListCommands.Add(item);
        }
    }
}

void TSetsController::SaveSet1Click() {
    session_.Folder().EnsureSetsFolder();
    // The name box is emptied so that each save starts blank, not with the last name typed.
    frmSave_->edName->clear();
    if (frmSave_->exec() != QDialog::Accepted)
        return;
    const std::string name = frmSave_->Name();
    // Overwriting needs a confirmation only when the name is taken; if the user declines, the
    // existing set is left as it was.
    if (session_.SetExists(name) &&
        !TPrompts::Confirm(shell_.window,
                           QStringLiteral("That name already exist. Do you want to overwrite?")))
        return;
    session_.SaveSetAs(name);
}

void TSetsController::OpenSet1Click() {
    // The same dialog serves Open and Delete; this flag must be set before each exec because the
    // dialog is reused.
    frmDelete_->OpenMode = true;
    frmDelete_->exec();
}

void TSetsController::DeleteSet1Click() {
    frmDelete_->OpenMode = false;
    frmDelete_->exec();
}

void TSetsController::OpenSetNamed(const std::string& name) {
    session_.OpenSet(name);
    // The session changes first, so the rule view that answers the signal reads the new list.
    emit RulesReplaced();
    PopupMenu1Popup();
}

void TSetsController::BacktoDefaultSet1Click() {
    session_.BackToDefaultSet();
    emit RulesReplaced();
    PopupMenu1Popup();
}

void TSetsController::PopupMenu1Popup() {
    // For example, with the default set active the items are off; with another set active and no
    // long run going, they are on.
    const bool enabled = !session_.DefaultSetActive() && !session_.InLongRun();
    for (QAction* item : {BacktoDefaultSet1, shell_.BacktoDefaultSet2})
        if (item)
            item->setEnabled(enabled);
}

}  // namespace norvale
