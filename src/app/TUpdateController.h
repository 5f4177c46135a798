#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/TSession.h"

class QAction;

namespace norvale {

struct TMainShell;
class TfrmUpdateB;

// The update subsystem on the main window: the update from the web and the import of
// a list file (both through the update dialog), the resources menus, and help, the web
// site, the update check and the about box.
class TUpdateController : public QObject {
    Q_OBJECT

public:
    TUpdateController(TSession& session, TMainShell& shell);
    ~TUpdateController() override;

    // Start-up steps 2 and 3: the default resource list, then the resources menus.
    void StartupResources();

    void BtnInternetClick();  // the update run
    void New1Click() { BtnInternetClick(); }
    void ImportList1Click();  // "Import List...": the same import from a local file
    void ImportListFile(const std::string& path);
    void BuildResourceMenus();
    void ResourceItemClick(QAction* item);
    // The resource link list: the link lines of the current resources menus, in order.
    const std::vector<std::string>& ResourceLinks() const { return resourceLinks_; }

    void BtnHelpClick();
    void btnWebClick();
    void bCheckUpdatesClick();
    void About1Click();
    // Where the update check gets the program's version ("" when it has none).
    std::function<std::string()> VersionSource;

    TfrmUpdateB& UpdateDialog() { return *frmUpdateB_; }

private:
    // The run's hold on the window, from the command until the dialog's run has ended:
    // the long run (every list and rule command off) and the whole toolbar off.
    struct TRunHold;
    void Run(const std::string& importPath);
    void EndRun();

    TSession& session_;
    TMainShell& shell_;
    TfrmUpdateB* frmUpdateB_ = nullptr;
    std::vector<std::string> resourceLinks_;
    std::unique_ptr<TRunHold> hold_;
};

}  // namespace norvale
