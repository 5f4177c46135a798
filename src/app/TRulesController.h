#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;

namespace norvale {

class TGridsController;
class TRuleEditor;
class TRuleListView;
class TSession;
struct TMainShell;

// The rules on the main window: the rule editor on pLeft, the rule list LV on pRight
// with its pop-up, the insert and delete commands and Apply Rules. The rule list is the
// session's; LV shows it and hands the user's check marks and sorting back.
class TRulesController : public QObject {
    Q_OBJECT

public:
    TRulesController(TSession& session, TMainShell& shell, TGridsController& grids);

    // Start-up steps 6 to 10: active keywords, extension check marks, the rules file,
    // the default set and the active rules. Problems go to report, each step guarded.
    void Startup(const std::function<void(const std::function<void()>&)>& runStep);
    // The closing steps: the extension check marks and the rule list are stored.
    void Close();

    void BtnInsertRecordClick();
    void BtnDeleteRecordClick();
    void ClearAll1Click();
    void SelectAll1Click();
    void Deselectall1Click();
    void BtnApplyClick();
    void LoadExtensionChecks();
    void SaveExtensionChecks();

    // LV shows the session's rule list again (another set became current).
    void ShowRules();

    // The rule list's pop-up; the sets controller appends its items.
    QMenu* PopupMenu1() const { return popup_; }
    TRuleEditor* RuleEditor() const { return ruleEditor_; }
    TRuleListView* LV() const { return lv_; }

private:
    TSession& session_;
    TMainShell& shell_;
    TGridsController& grids_;
    TRuleEditor* ruleEditor_ = nullptr;
    TRuleListView* lv_ = nullptr;
    QMenu* popup_ = nullptr;
};

}  // namespace norvale
