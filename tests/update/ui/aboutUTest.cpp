// Help, web site, update check and the about box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "app/TUpdateController.h"
#include "app/mainU.h"
#include "support/TTempDir.h"
#include "support/qt/TModalDriver.h"
#include "support/qt/TScriptedPrompts.h"
#include "support/qt/TWindowParts.h"
#include "update/TWebAddresses.h"
#include "update/ui/TShadowLabel.h"
#include "update/ui/aboutU.h"
#include "util/TRegistry.h"
#include "util/TSettingsStore.h"
#include "util/ui/TUrlOpener.h"

namespace norvale {
namespace {

using test::FindPart;
using test::Part;

using test::TIsolatedHome;
using test::TScriptedPromptsScope;
using test::WhenModal;
using ::testing::ElementsAre;

class TWebCommandsTest : public ::testing::Test {
protected:
    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    // Addresses passed to the opener, in call order; tests clear the list before each case.
    QStringList opened;
    bool desktopOpens = true;  // what the desktop answers the opener
    // Built last in SetUp so that it reads the site address written just before it.
    std::unique_ptr<TfrmMain> main;

    void SetUp() override {
        {
            TSettingsStore store(home.SettingsFile());
            TRegistry registry(store);
            // With true, OpenKey may create the missing key; the assert stops the test if it
            // cannot.
            ASSERT_TRUE(registry.OpenKey(TWebAddresses::kKey, true));
            registry.WriteString("Site", "http://maker.test.example");
        }
        // The recorder returns desktopOpens, so a test can make every open fail by setting that to
        // false before it clicks.
        TUrlOpener::SetOpener([this](const QString& address) {
            opened << address;
            return desktopOpens;
        });
        main = std::make_unique<TfrmMain>(TMainOptions{home.DataFolder(), home.SettingsFile()});
    }
    void TearDown() override {
        // The window goes first, and then the opener is emptied. The recorder captures this
        // fixture, so leaving it installed would let later code write into a destroyed object.
        main.reset();
        TUrlOpener::SetOpener({});
    }
};

// Each case pairs a toolbar button with the menu actions that mirror it. The button and every twin
// must all open the one expected address, and no message may be shown.
TEST_F(TWebCommandsTest, EachMenuCommandAndItsToolbarTwinOpenTheSameAddress) {
    const struct {
        QObject* toolbar;
        std::vector<QObject*> twins;
        QString address;
    } cases[] = {
        {Part<QToolButton>(*main, "BtnHelp"),
         {Part<QAction>(*main, "Help2"), FindPart<QAction>(*main, "OnlineHelp1")},
         "http://maker.test.example/onlinehelp.php"},
        {Part<QToolButton>(*main, "btnWeb"),
         {Part<QAction>(*main, "NorvaleOnWeb1")},
         "http://maker.test.example"},
        {Part<QToolButton>(*main, "bCheckUpdates"),
         {Part<QAction>(*main, "Checkforupdates1")},
         "http://maker.test.example/update.php?version=1.0.1.17"},
    };
    for (const auto& c : cases) {
        opened.clear();
        // qobject_cast gives null for anything that is not a button, and the assert then catches
        // that case as well as a disabled button.
        auto* button = qobject_cast<QToolButton*>(c.toolbar);
        ASSERT_TRUE(button && button->isEnabled());
        button->click();
        // FindPart may give null for "OnlineHelp1", so a twin that is not an action is skipped
        // rather than failed.
        for (QObject* twin : c.twins) {
            auto* action = qobject_cast<QAction*>(twin);
            if (!action)
                continue;  // the resources menus may have replaced it
            ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
            action->trigger();
        }
        // Without this check, an empty list would let the loop below pass without checking
        // anything.
        ASSERT_FALSE(opened.isEmpty());
        for (const QString& address : opened) EXPECT_EQ(address, c.address);
    }
    // Checked over all three cases: no open that the desktop accepts may show a message.
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// The opener answers false, and each of three routes to a web page must then show exactly one
// error quoting the address it tried.
TEST_F(TWebCommandsTest, APageTheDesktopCannotOpenGivesAnErrorNamingIt) {
    desktopOpens = false;
    const struct {
        const char* name;
        std::function<void()> click;
        QString address;  // empty: the link's own
    } cases[] = {
        {"toolbar", [&] { Part<QToolButton>(*main, "btnWeb")->click(); },
         "http://maker.test.example"},
        {"resources menu",
         [&] {
             // Triggers the first action in the first submenu of the Resources menu. Its address
             // depends on what the menu holds, so the case leaves the address empty.
             Part<QMenu>(*main, "Resources1")->actions().at(0)->menu()->actions().at(0)->trigger();
         },
         ""},
        {"about box link",
         [&] {
             // A stand-alone about box, not owned by the main window, still goes through the same
             // recording opener.
             TfrmAbout box("http://maker.test.example");
             box.show();
             QTest::mouseClick(box.Label4, Qt::LeftButton);
         },
         "http://maker.test.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        prompts->shown.clear();
        c.click();
        // Exactly one open is expected for each route.
        ASSERT_EQ(opened.size(), 1);
        if (!c.address.isEmpty()) {
            EXPECT_EQ(opened[0], c.address);
        }
        // The error quotes whatever address was recorded, so the resources menu case is checked
        // without knowing its link in advance.
        EXPECT_EQ(prompts->shown, QStringList{"error: The web page \"" + opened[0] +
                                              "\" cannot be opened: no web browser could be "
                                              "started."});
    }
    // A page that opens says nothing.
    desktopOpens = true;
    prompts->shown.clear();
    Part<QToolButton>(*main, "btnWeb")->click();
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(TWebCommandsTest, UpdateCheckWithoutAVersionOpensThePageAllTheSame) {
    const struct {
        std::function<std::string()> source;
        const char* address;
    } cases[] = {
        {[] { return std::string("2.3.4.5"); },
         "http://maker.test.example/update.php?version=2.3.4.5"},
        {[] { return std::string(); }, "http://maker.test.example/update.php?version="},
        {[]() -> std::string { throw std::runtime_error("no version resource"); },
         "http://maker.test.example/update.php?version="},
    };
    for (const auto& c : cases) {
        opened.clear();
        // The source is replaced on the controller that the window returns from Update(), before
        // each click.
        main->Update().VersionSource = c.source;
        Part<QToolButton>(*main, "bCheckUpdates")->click();
        EXPECT_THAT(opened, ElementsAre(c.address));
    }
    EXPECT_TRUE(prompts->shown.isEmpty()) << "no message of our own";
}

// Two rounds show that About builds a fresh box each time. While the box is modal, Current() is
// that box; after OK the box is destroyed and Current() is null again.
TEST_F(TWebCommandsTest, EveryAboutCreatesANewBoxThatGoesWhenItCloses) {
    for (int round = 0; round < 2; ++round) {
        bool destroyed = false;
        // The checks right after trigger() need the box to have closed by then, so the handler has
        // to be set up before the trigger.
        WhenModal<TfrmAbout>([&destroyed](TfrmAbout* box) {
            EXPECT_EQ(TfrmAbout::Current(), box);
            // The flag is scoped to this round, and the connection ends with the box, so round two
            // starts from false.
            QObject::connect(box, &QObject::destroyed, [&destroyed] { destroyed = true; });
            box->RzBitBtn1->click();
        });
        ASSERT_TRUE(Part<QAction>(*main, "About1")->isEnabled());
        Part<QAction>(*main, "About1")->trigger();
        EXPECT_TRUE(destroyed) << "round " << round;
        EXPECT_EQ(TfrmAbout::Current(), nullptr);
    }
}

// Checks the fixed size and texts of the box, and that a click on the host label opens the full
// site address while the box stays open.
TEST(TAboutBoxTest, ShowsNameAndLinkAndTheLinkOpensTheHomePage) {
    QStringList opened;
    TUrlOpener::SetOpener([&opened](const QString& address) {
        opened << address;
        return true;
    });
    TfrmAbout box("http://maker.test.example");
    EXPECT_EQ(box.windowTitle(), "About");
    EXPECT_EQ(box.size(), QSize(379, 245));
    EXPECT_EQ(box.MaxLabel1->Text(), "Norvale v1.0");
    EXPECT_EQ(box.MaxLabel1->size(), QSize(226, 26));
    EXPECT_EQ(box.Label3->text(), "Web Site: ");
    // Label4 shows only the host, while the click below opens the full address given to the
    // constructor.
    EXPECT_EQ(box.Label4->text(), "maker.test.example");
    EXPECT_EQ(box.RzBitBtn1->text(), "OK");
    box.show();
    QTest::mouseClick(box.Label4, Qt::LeftButton);
    EXPECT_THAT(opened, ElementsAre("http://maker.test.example"));
    EXPECT_TRUE(box.isVisible());
    // Emptied so the recorder, which captures the local list, does not outlive this test.
    TUrlOpener::SetOpener({});
}

// For the OK button, both labels and the box itself, the keys A, F1 and Tab leave the box open and
// Esc hides it. A new box is built for each target.
TEST(TAboutBoxTest, EscClosesFromAnyControlAndOtherKeysDoNothing) {
    for (const char* name : {"RzBitBtn1", "Label4", "MaxLabel1", "frmAbout"}) {
        TfrmAbout box("http://maker.test.example");
        box.show();
        // "frmAbout" names the box itself, which findChild searches only below, so that name is
        // matched against objectName first.
        QWidget* target = box.objectName() == name ? &box : box.findChild<QWidget*>(name);
        ASSERT_TRUE(target) << name;
        for (Qt::Key other : {Qt::Key_A, Qt::Key_F1, Qt::Key_Tab}) QTest::keyClick(target, other);
        EXPECT_TRUE(box.isVisible()) << name;
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(box.isVisible()) << name;
    }
}

TEST(TAboutBoxTest, LinkTextIsTheSitesHost) {
    EXPECT_EQ(AboutLinkText("http://www.norvale.example"), "www.norvale.example");
    EXPECT_EQ(AboutLinkText("https://maker.example:8080/path?q"), "maker.example:8080");
}

}  // namespace
}  // namespace norvale
