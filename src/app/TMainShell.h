#pragma once

#include <functional>
#include <string>

#include "util/ui/TCommandGroup.h"

class QAction;
class QActionGroup;
class QLabel;
class QMainWindow;
class QMenu;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;

namespace norvale {

// The main window's frame, which the controllers fill and wire: the toolbar, the
// menus, the two rule panes, the list tabs and the status bar, laid out as the window
// shows them. Every command starts disabled; the controller that serves it enables it.
// The frame holds no behaviour beyond the status line and the long-run switch.
struct TMainShell {
    explicit TMainShell(QMainWindow* window);

    QMainWindow* window;

    // ---- toolbar ----
    QToolBar* TB = nullptr;
    QToolButton* BtnInternet = nullptr;
    QToolButton* BtnInsertRecord = nullptr;
    QToolButton* BtnDeleteRecord = nullptr;
    QToolButton* BtnApply = nullptr;
    QToolButton* BtnPrintPreview = nullptr;
    QToolButton* BtnPrint = nullptr;
    QToolButton* bCheckUpdates = nullptr;
    QToolButton* btnWeb = nullptr;
    QToolButton* BtnHelp = nullptr;
    QToolButton* btnRes = nullptr;
    QToolButton* btnExit = nullptr;

    // ---- menus ----
    QMenu* File1 = nullptr;
    QAction* New1 = nullptr;         // "&Update Domains"
    QAction* ImportList1 = nullptr;  // "Import List..."
    QAction* EditRule1 = nullptr;    // "&Apply Rule"
    QAction* OpenSet1 = nullptr;
    QAction* SaveSet1 = nullptr;
    QAction* DeleteSet1 = nullptr;
    QAction* BacktoDefaultSet2 = nullptr;  // "Back to Default Set", as in the rule list's pop-up
    QAction* SaveAs1 = nullptr;            // "&Export..."
    QAction* ProntPreview1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Update1 = nullptr;      // "&Insert Rule"
    QAction* DeleteRule1 = nullptr;  // "&Delete Rule"
    QMenu* Skins1 = nullptr;
    QActionGroup* SkinGroup = nullptr;
    QAction* None1 = nullptr;
    QAction* SK1 = nullptr;
    QAction* SK2 = nullptr;
    QAction* SK3 = nullptr;
    QAction* SK4 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Help2 = nullptr;  // "&Online Help"
    QAction* NorvaleOnWeb1 = nullptr;
    QAction* Checkforupdates1 = nullptr;
    QAction* About1 = nullptr;
    QMenu* Resources1 = nullptr;
    QMenu* PopResource = nullptr;
    QAction* OnlineHelp1 = nullptr;  // first item of PopResource until the resources are built
    QAction* Domains1 = nullptr;

    // ---- panes ----
    QSplitter* MainSplitter = nullptr;
    QSplitter* UpperSplitter = nullptr;
    QWidget* pLeft = nullptr;      // the rule editor
    QWidget* pRight = nullptr;     // the rule strip and the rule list
    QWidget* RuleStrip = nullptr;  // "Insert Rule" and "Delete Rule"
    QToolButton* RzToolButton1 = nullptr;
    QToolButton* RzToolButton2 = nullptr;
    QLabel* lblRuleSet = nullptr;        // the rule set in use
    QTabWidget* PageControl1 = nullptr;  // 0 match list, 1 full list, 2 drafts
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;

    // Ctrl+F: the filter row of the grid in view (the grids controller serves it).
    QAction* FindInGrid = nullptr;

    // ---- status bar ----
    QLabel* RzStatusPane1 = nullptr;  // "Found N domains"
    QLabel* RzStatusPane2 = nullptr;  // what a long run does, or what the last import brought
    QProgressBar* RzProgressBar1 = nullptr;
    QLabel* RzClockStatus1 = nullptr;

    // The commands that read or change the lists or the rules; disabled, with the
    // list tabs, while a long run works on them (TfrmMain switches it).
    TCommandGroup ListCommands;

    // The tab shown: the list most commands work on.
    int ActiveTab() const;
    // Shows the count of the active tab's list; TfrmMain provides it.
    std::function<void()> ShowDomainCount;

private:
    void BuildToolbar();
    void BuildMenus();
    void BuildLayout();
    void BuildStatusBar();
};

}  // namespace norvale
