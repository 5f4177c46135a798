/*
 * Builds the main window's frame in four steps: the toolbar, the menus, the split layout with the
 * rule panes and list tabs, and the status bar with a one-second clock. The constructor has to run
 * them in this order, because BuildMenus hangs its pop-up on the Resources button that
 * BuildToolbar made, and the tooltip pass reads shortcuts from menu actions that BuildMenus made.
 * Nearly every command is created disabled. Only Exit, on the toolbar and in the menu, and the
 * Resources button are enabled here, and the Exit handlers are the only command handlers wired
 * here. The only callback the frame itself calls is ShowDomainCount, when the tab changes and it
 * is set.
 */
#include "app/TMainShell.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace norvale {

namespace {
// Parents the button to the bar and appends it as the bar's last action. It shows its text under a
// standard style icon, is auto-raised, is at least 40 px high and starts disabled. The hiding in
// BuildToolbar counts on this append.
QToolButton* MakeToolButton(QToolBar* bar, const QString& name, const QString& caption,
                            QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumHeight(40);
    button->setEnabled(false);
    bar->addWidget(button);
    return button;
}

// Appends a disabled item to the end of the menu. The default empty key sequence leaves the item
// with no shortcut.
QAction* MakeAction(QMenu* menu, const QString& name, const QString& caption,
                    const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setEnabled(false);
    return action;
}

// A toolbar button's tip names the menu item's shortcut that does the same.
void SetToolTip(QToolButton* button, const QAction* sameCommand) {
    // Trimmed because some captions carry trailing spaces. For example, "Update Domains " paired
    // with the F5 action gives the tip "Update Domains (F5)".
    const QString caption = button->text().trimmed();
    // A null action, or an action without a shortcut, gives a tip that is just the caption.
    const QKeySequence keys = sameCommand ? sameCommand->shortcut() : QKeySequence();
    button->setToolTip(keys.isEmpty() ? caption
                                      : QStringLiteral("%1 (%2)").arg(
                                            caption, keys.toString(QKeySequence::NativeText)));
}
}  // namespace

TMainShell::TMainShell(QMainWindow* mainWindow) : window(mainWindow) {
    BuildToolbar();
    BuildMenus();
    BuildLayout();
    BuildStatusBar();
    // Pairs each toolbar button with the menu item for the same command. Entries with nullptr get
    // a tip that is only the caption. The insert and delete buttons are not listed, so they get no
    // tip here.
    const std::pair<QToolButton*, QAction*> tips[] = {
        {BtnInternet, New1}, {BtnApply, EditRule1},    {BtnPrintPreview, ProntPreview1},
        {BtnPrint, Print1},  {bCheckUpdates, nullptr}, {btnWeb, nullptr},
        {BtnHelp, Help2},    {btnRes, nullptr},        {btnExit, Exit1}};
    for (const auto& [button, action] : tips) SetToolTip(button, action);
}

// Tab indexes follow the order BuildLayout adds them: 0 match list, 1 full list, 2 drafts.
int TMainShell::ActiveTab() const {
    return PageControl1->currentIndex();
}

void TMainShell::BuildToolbar() {
    TB = new QToolBar(QStringLiteral("TB"), window);
    TB->setObjectName(QStringLiteral("TB"));
    TB->setMovable(false);
    TB->setFloatable(false);
    TB->setFixedHeight(52);
    TB->setIconSize(QSize(20, 20));
    // The selector "QToolBar#TB" matches only this toolbar by its object name, so the background
    // and groove borders do not spread to the buttons inside it.
    TB->setStyleSheet(
        QStringLiteral("QToolBar#TB { background: rgb(221,221,221); border-top: 2px groove #b0b0b0;"
                       " border-bottom: 2px groove #b0b0b0; spacing: 2px; }"));
    window->addToolBar(Qt::TopToolBarArea, TB);

    // The trailing space in this caption is removed again when the tooltip is built.
    BtnInternet = MakeToolButton(TB, "BtnInternet", "Update Domains ", QStyle::SP_ArrowDown);
    TB->addSeparator();
    BtnInsertRecord =
        MakeToolButton(TB, "BtnInsertRecord", "Insert Rule", QStyle::SP_FileDialogNewFolder);
    BtnDeleteRecord = MakeToolButton(TB, "BtnDeleteRecord", "Delete Rule", QStyle::SP_TrashIcon);
    // Both buttons are hidden; the rule strip carries the ones users press.
    TB->actions().at(TB->actions().size() - 2)->setVisible(false);
    TB->actions().last()->setVisible(false);
    BtnApply = MakeToolButton(TB, "BtnApply", "Apply Rules", QStyle::SP_DialogApplyButton);
    TB->addSeparator();
    BtnPrintPreview =
        MakeToolButton(TB, "BtnPrintPreview", "Print Preview", QStyle::SP_FileDialogContentsView);
    BtnPrint = MakeToolButton(TB, "BtnPrint", "Print", QStyle::SP_DialogSaveButton);
    TB->addSeparator();
    bCheckUpdates =
        MakeToolButton(TB, "bCheckUpdates", "Check for updates", QStyle::SP_BrowserReload);
    btnWeb = MakeToolButton(TB, "btnWeb", "Web site", QStyle::SP_DirHomeIcon);
    BtnHelp = MakeToolButton(TB, "BtnHelp", "Help", QStyle::SP_DialogHelpButton);
    btnRes = MakeToolButton(TB, "btnRes", "Resources", QStyle::SP_DirLinkIcon);
    // In InstantPopup mode a click opens the button's menu (set in BuildMenus) straight away
    // instead of emitting clicked.
    btnRes->setPopupMode(QToolButton::InstantPopup);
    btnExit = MakeToolButton(TB, "btnExit", "Exit", QStyle::SP_DialogCloseButton);
    // Exit is the only toolbar button enabled at build time. Its click calls close() on the
    // window, which sends the window a close event. Using window as the context object drops the
    // connection if the window is destroyed.
    btnExit->setEnabled(true);
    QObject::connect(btnExit, &QToolButton::clicked, window, [this] { window->close(); });
}

void TMainShell::BuildMenus() {
    // Every menu and item has its mnemonic; Ctrl+K stays free for the availability check.
    QMenuBar* bar = window->menuBar();
    // The tooltip pass in the constructor reads the shortcuts set below: F5, Ctrl+R, Ctrl+Shift+P,
    // Ctrl+P, F1 and Ctrl+Q.
    File1 = bar->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    New1 = MakeAction(File1, "New1", "&Update Domains", QKeySequence(Qt::Key_F5));
    ImportList1 = MakeAction(File1, "ImportList1", "&Import List...", Qt::CTRL | Qt::Key_I);
    EditRule1 = MakeAction(File1, "EditRule1", "&Apply Rule", Qt::CTRL | Qt::Key_R);
    File1->addSeparator();
    OpenSet1 = MakeAction(File1, "OpenSet1", "&Open Set");
    SaveSet1 = MakeAction(File1, "SaveSet1", "&Save Set");
    DeleteSet1 = MakeAction(File1, "DeleteSet1", "&Delete Set");
    BacktoDefaultSet2 = MakeAction(File1, "BacktoDefaultSet2", "&Back to Default Set");
    File1->addSeparator();
    SaveAs1 = MakeAction(File1, "SaveAs1", "&Export...", Qt::CTRL | Qt::Key_E);
    File1->addSeparator();
    ProntPreview1 =
        MakeAction(File1, "ProntPreview1", "Print Pre&view...", Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    Print1 = MakeAction(File1, "Print1", "&Print...", Qt::CTRL | Qt::Key_P);
    File1->addSeparator();
    Exit1 = MakeAction(File1, "Exit1", "E&xit", Qt::CTRL | Qt::Key_Q);
    // Like the toolbar's Exit, this item is enabled as soon as it is built and closes the window
    // through the same call.
    Exit1->setEnabled(true);
    QObject::connect(Exit1, &QAction::triggered, window, [this] { window->close(); });

    Edit1 = bar->addMenu(QStringLiteral("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Update1 = MakeAction(Edit1, "Update1", "&Insert Rule");
    DeleteRule1 = MakeAction(Edit1, "DeleteRule1", "&Delete Rule");

    Skins1 = bar->addMenu(QStringLiteral("&Skins"));
    Skins1->setObjectName(QStringLiteral("Skins1"));
    // Because the group is exclusive, checking one skin unchecks the others. Its parent is the
    // window, so it lives as long as the window does.
    SkinGroup = new QActionGroup(window);
    SkinGroup->setExclusive(true);
    None1 = MakeAction(Skins1, "None1", "&None");
    SK1 = MakeAction(Skins1, "SK1", "&Office 2003");
    SK2 = MakeAction(Skins1, "SK2", "&Silver");
    SK3 = MakeAction(Skins1, "SK3", "&Mac");
    SK4 = MakeAction(Skins1, "SK4", "&Yellow");
    // Post-increment gives None the value -1 and SK1 to SK4 the values 0 to 3. For example, SK3
    // carries 2.
    int tag = -1;
    for (QAction* item : {None1, SK1, SK2, SK3, SK4}) {
        item->setCheckable(true);
        item->setData(tag++);  // the skin's position in the store; "None" has none
        SkinGroup->addAction(item);
    }
    // Marks SK1 (data 0) as the skin checked at start. Like every skin item, it stays disabled
    // until something enables it.
    SK1->setChecked(true);

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help2 = MakeAction(Help1, "Help2", "&Online Help", QKeySequence(Qt::Key_F1));
    NorvaleOnWeb1 = MakeAction(Help1, "NorvaleOnWeb1", "&Norvale on Web");
    Help1->addSeparator();
    Checkforupdates1 = MakeAction(Help1, "Checkforupdates1", "&Check for updates");
    Help1->addSeparator();
    About1 = MakeAction(Help1, "About1", "&About");

    Resources1 = bar->addMenu(QStringLiteral("&Resources"));
    Resources1->setObjectName(QStringLiteral("Resources1"));

    // The pop-up's parent is the window, not the menu bar, and it is used as the Resources toolbar
    // button's menu. The Resources1 menu itself is left empty here.
    PopResource = new QMenu(window);
    PopResource->setObjectName(QStringLiteral("PopResource"));
    OnlineHelp1 = MakeAction(PopResource, "OnlineHelp1", "&Online Help");
    PopResource->addSeparator();
    Domains1 = MakeAction(PopResource, "Domains1", "&Domains");
    btnRes->setMenu(PopResource);
    // The button is enabled so its pop-up can open. The two items inside it stay disabled until a
    // controller enables them.
    btnRes->setEnabled(true);

    // This action is in no menu. It is added to the window so that Ctrl+F works anywhere in the
    // window once the action is enabled.
    FindInGrid = new QAction(QStringLiteral("&Find"), window);
    FindInGrid->setObjectName(QStringLiteral("FindInGrid"));
    FindInGrid->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindInGrid->setEnabled(false);
    window->addAction(FindInGrid);
}

// A vertical splitter holds the rule panes above the list tabs. The upper part has its own
// horizontal splitter, with the rule editor pane on the left and the rule strip plus rule list on
// the right.
void TMainShell::BuildLayout() {
    auto* central = new QWidget(window);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    MainSplitter = new QSplitter(Qt::Vertical, central);
    MainSplitter->setObjectName(QStringLiteral("MainSplitter"));
    MainSplitter->setHandleWidth(15);
    MainSplitter->setChildrenCollapsible(true);

    auto* upper = new QWidget(MainSplitter);
    upper->setMinimumHeight(22);
    auto* upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    UpperSplitter = new QSplitter(Qt::Horizontal, upper);
    UpperSplitter->setObjectName(QStringLiteral("UpperSplitter"));
    UpperSplitter->setHandleWidth(15);
    UpperSplitter->setChildrenCollapsible(true);
    upperLayout->addWidget(UpperSplitter);

    pLeft = new QWidget(UpperSplitter);
    pLeft->setObjectName(QStringLiteral("pLeft"));
    // Only pLeft keeps this layout, and no pointer to it is stored. The rules controller later
    // adds its editor through pLeft->layout().
    new QVBoxLayout(pLeft);
    pLeft->layout()->setContentsMargins(4, 4, 4, 4);

    pRight = new QWidget(UpperSplitter);
    pRight->setObjectName(QStringLiteral("pRight"));
    // This must stay a QVBoxLayout. The rules controller casts pRight's layout to that type and
    // adds the rule list under the strip with stretch 1.
    auto* rightLayout = new QVBoxLayout(pRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    RuleStrip = new QWidget(pRight);
    RuleStrip->setFixedHeight(36);
    auto* stripLayout = new QHBoxLayout(RuleStrip);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    RzToolButton1 = new QToolButton(RuleStrip);
    RzToolButton1->setObjectName(QStringLiteral("RzToolButton1"));
    RzToolButton1->setText(QStringLiteral("Insert Rule"));
    RzToolButton1->setIcon(window->style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    RzToolButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    RzToolButton1->setEnabled(false);
    RzToolButton2 = new QToolButton(RuleStrip);
    RzToolButton2->setObjectName(QStringLiteral("RzToolButton2"));
    RzToolButton2->setText(QStringLiteral("Delete Rule"));
    RzToolButton2->setIcon(window->style()->standardIcon(QStyle::SP_TrashIcon));
    RzToolButton2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    RzToolButton2->setEnabled(false);
    lblRuleSet = new QLabel(RuleStrip);
    lblRuleSet->setObjectName(QStringLiteral("lblRuleSet"));
    lblRuleSet->setToolTip(QStringLiteral("The rule set in use"));
    stripLayout->addWidget(RzToolButton1);
    stripLayout->addWidget(RzToolButton2);
    stripLayout->addStretch(1);
    stripLayout->addWidget(lblRuleSet);
    rightLayout->addWidget(RuleStrip);

    // Both panes are already children of the splitter, so these calls fix their order: pLeft at
    // index 0 and pRight at index 1. The sizes and stretch factors below use those indexes.
    UpperSplitter->addWidget(pLeft);
    UpperSplitter->addWidget(pRight);
    // Starts the panes at 381 and 450 px. Stretch 0 for the left pane and 1 for the right means
    // that when the window grows, only the right pane gets the extra width.
    UpperSplitter->setSizes({381, 450});
    UpperSplitter->setStretchFactor(0, 0);
    UpperSplitter->setStretchFactor(1, 1);

    PageControl1 = new QTabWidget(MainSplitter);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { height: 25px; }"));
    // The sheets are created without a parent. addTab reparents them into the tab widget.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    // Zero margins and spacing make whatever later fills a sheet reach its edges.
    for (QWidget* sheet : {TabSheet1, TabSheet2, TabSheet3}) {
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
    }
    PageControl1->addTab(TabSheet1, QStringLiteral("Deleting domains that match your rules"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Deleting domains full list"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Drafts"));
    // Tab 0 is selected before the handler is connected, so building the tabs never calls
    // ShowDomainCount.
    PageControl1->setCurrentIndex(0);
    // ShowDomainCount is tested on every switch because it may still be unset when the user first
    // changes tabs.
    QObject::connect(PageControl1, &QTabWidget::currentChanged, window, [this] {
        if (ShowDomainCount)
            ShowDomainCount();
    });

    MainSplitter->addWidget(upper);
    MainSplitter->addWidget(PageControl1);
    // The upper panes start at 196 px and the tabs at 340 px. Only the tabs take extra height.
    MainSplitter->setSizes({196, 340});
    MainSplitter->setStretchFactor(0, 0);
    MainSplitter->setStretchFactor(1, 1);
    outer->addWidget(MainSplitter);
    window->setCentralWidget(central);
}

void TMainShell::BuildStatusBar() {
    QStatusBar* bar = window->statusBar();
    // The bar's height is fixed at 23 px (19 + 4).
    bar->setFixedHeight(19 + 4);
    bar->setSizeGripEnabled(true);
    RzStatusPane1 = new QLabel(QStringLiteral("Found"), bar);
    RzStatusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    // The "Found" pane has a fixed width of 177 px, and the progress bar further on takes the rest
    // of the width.
    RzStatusPane1->setFixedWidth(177);
    RzStatusPane2 = new QLabel(bar);
    RzStatusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    // At least its designed width, and wider for a sentence that would be cut there
    // ("Imported N domains, M match your rules, K lines skipped").
    RzStatusPane2->setMinimumWidth(315);
    RzProgressBar1 = new QProgressBar(bar);
    RzProgressBar1->setObjectName(QStringLiteral("RzProgressBar1"));
    RzProgressBar1->setRange(0, 100);
    RzProgressBar1->setValue(0);
    RzProgressBar1->setTextVisible(true);
    RzProgressBar1->setMaximumHeight(16);
    RzClockStatus1 = new QLabel(bar);
    RzClockStatus1->setObjectName(QStringLiteral("RzClockStatus1"));
    for (QLabel* pane : {RzStatusPane1, RzStatusPane2}) pane->setFrameShape(QFrame::StyledPanel);
    RzClockStatus1->setFrameShape(QFrame::StyledPanel);
    bar->addWidget(RzStatusPane1);
    bar->addWidget(RzStatusPane2);
    // Stretch 1 lets the progress bar fill the width the two panes leave. The clock is added as a
    // permanent widget, so it stays at the right end.
    bar->addWidget(RzProgressBar1, 1);
    bar->addPermanentWidget(RzClockStatus1);

    // The timer's parent is the window, so it is destroyed along with it. tick runs once at once
    // so the clock is not blank during the first second, and then the timer repeats it every 1000
    // ms in 24-hour HH:mm:ss.
    auto* clockTimer = new QTimer(window);
    const auto tick = [this] {
        RzClockStatus1->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    };
    QObject::connect(clockTimer, &QTimer::timeout, window, tick);
    tick();
    clockTimer->start(1000);
}

}  // namespace norvale
