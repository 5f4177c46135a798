#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "session/TSession.h"

namespace norvale {

struct TMainShell;
class TAvailabilityController;
class TGridsController;
class TOutputController;
class TRulesController;
class TSetsController;
class TUpdateController;

// Where the window keeps its state; the defaults are the user's own folders.
struct TMainOptions {
    std::string dataFolder;    // empty: the platform's data folder
    std::string settingsFile;  // empty: the platform's settings file
    // Read the lists on a thread of their own after the window shows, with the list
    // commands off until they are in (the program does; tests mostly read them first).
    bool listsInBackground = false;
};

// The main window: the frame (toolbar, menus, panes, tabs, status bar) and one
// controller per subsystem, all over one session. It keeps the start-up and closing
// steps, the status line and the switch that turns the list commands off while a
// long run works on the lists; every command lives in its subsystem's controller.
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMain(const TMainOptions& options = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The application's name and desktop entry, set once before the first window.
    static void NameApplication();

    TSession& Session() { return *session_; }

    TRulesController& Rules() { return *rules_; }
    TGridsController& Grids() { return *grids_; }
    TUpdateController& Update() { return *update_; }
    TSetsController& Sets() { return *sets_; }
    TOutputController& Output() { return *output_; }
    TAvailabilityController& Availability() { return *availability_; }

    void FormShow();
    bool FormCloseQuery() const;
    void FormClose();
    void ShowDomainCount();
    // Messages of start-up steps that failed, in order (also shown to the user).
    const std::vector<std::string>& StartupProblems() const { return startupProblems_; }
    // The index of the active tab: 0 match list, 1 full list, 2 drafts.
    int ActiveTab() const;
    // True while the lists are read in the background.
    bool ReadingLists() const { return listsRun_ != nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void RunStartupStep(const std::function<void()>& step);
    // Size, place, splitters, active tab and the grids' columns and grouping, as the
    // last run left them; a place no screen shows is not taken.
    void RestoreWindowState();
    void StoreWindowState();
    void LongRunChanged(bool running);
    void StartReadingLists();
    void ListsRead(TDomainLists::TReadLists&& read);

    std::unique_ptr<TSession> session_;
    const bool listsInBackground_;
    std::unique_ptr<TMainShell> shell_;
    TGridsController* grids_ = nullptr;
    TRulesController* rules_ = nullptr;
    TUpdateController* update_ = nullptr;
    TSetsController* sets_ = nullptr;
    TOutputController* output_ = nullptr;
    TAvailabilityController* availability_ = nullptr;
    std::vector<std::string> startupProblems_;
    std::unique_ptr<TSession::TLongRun> listsRun_;  // while the lists are read
    std::thread listReader_;
    bool shownOnce_ = false;
    bool closed_ = false;
};

}  // namespace norvale
