/*
 * Checks that the main window's skin is picked from the settings file at start, applied to the
 * window, its toolbar and the match grid's group box, stored again when a menu item is triggered,
 * and drawn differently for each menu choice. The fixture writes settings through TRegistry before
 * it builds TfrmMain. ExpectSkin then checks the five menu actions, the stored integer and the
 * style state together. Every test runs in an isolated home folder with scripted prompts, and two
 * of the tests also require that no prompt was shown.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QToolBar>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/TDomainGrid.h"
#include "app/TGridsController.h"
#include "app/TGroupByBox.h"
#include "app/TSkins.h"
#include "app/mainU.h"
#include "domains/TDomainListFile.h"
#include "support/TTempDir.h"
#include "support/qt/TScriptedPrompts.h"
#include "support/qt/TWindowParts.h"
#include "util/TRegistry.h"
#include "util/TSettingsStore.h"

namespace norvale {
namespace {

using test::FindPart;
using test::Part;

using test::TIsolatedHome;
using test::TScriptedPromptsScope;

class TSkinsWindow : public ::testing::Test {
protected:
    // Sets the stored value before the window starts.
    void Store(const std::function<void(TRegistry&)>& write) {
        TSettingsStore store(home.SettingsFile());
        TRegistry registry(store);
        registry.OpenKey(TSkins::kKey, true);
        write(registry);
    }
    // Gives nullopt when the key or value is absent, so the check in ExpectSkin also proves the
    // window stored the skin it applied: the "none" case must leave 1 stored.
    std::optional<std::int32_t> Stored() {
        TSettingsStore store(home.SettingsFile());
        TRegistry registry(store);
        if (!registry.OpenKey(TSkins::kKey, false) || !registry.ValueExists(TSkins::kValue))
            return std::nullopt;
        return registry.ReadInteger(TSkins::kValue);
    }
    void Start() {
        window = std::make_unique<TfrmMain>(TMainOptions{home.DataFolder(), home.SettingsFile()});
        window->show();
        // Lets queued events from show run before any check reads the window.
        QApplication::processEvents();
    }
    // Menu position 0 is the plain look and positions 1 to 4 are SK1 to SK4, so position p maps to
    // TSkins index p - 1.
    QAction* Item(int position) const {
        return QList<QAction*>{Part<QAction>(*window, "None1"), Part<QAction>(*window, "SK1"),
                               Part<QAction>(*window, "SK2"), Part<QAction>(*window, "SK3"),
                               Part<QAction>(*window, "SK4")}[position];
    }
    // The state a skin at menu position leaves the window in.
    void ExpectSkin(int position) {
        // Exactly the action at position must be checked, and all four others unchecked.
        for (int p = 0; p < 5; ++p) EXPECT_EQ(Item(p)->isChecked(), p == position) << p;
        EXPECT_EQ(Stored(), position);
        const QString bitmap = window->Grids().GridForTab(kTabMatch)->GroupBox->BackgroundBitmap();
        // Position 0 clears the window sheet and the bitmap and gives the toolbar the grids' theme
        // sheet; every other position does the reverse.
        if (position == 0) {
            EXPECT_TRUE(window->styleSheet().isEmpty());
            EXPECT_TRUE(bitmap.isEmpty());
            EXPECT_EQ(Part<QToolBar>(*window, "TB")->styleSheet(),
                      window->Grids().TBThemeStyleSheet());
        } else {
            EXPECT_EQ(window->styleSheet(), TSkins::StyleSheet(position - 1));
            EXPECT_EQ(bitmap, TSkins::ToolbarBitmap(position - 1));
            EXPECT_FALSE(QImage(bitmap).isNull()) << bitmap.toStdString();
            EXPECT_TRUE(Part<QToolBar>(*window, "TB")->styleSheet().isEmpty());
        }
    }

    TIsolatedHome home;
    TScriptedPromptsScope prompts;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(TSkinsWindow, StoredValueDecidesTheSkinAtStart) {
    struct TCase {
        const char* what;
        std::function<void(TRegistry&)> write;
        int applied;
    };
    // A missing value, 7, -1 and a text value all fall back to position 1, even though the text
    // reads "2"; stored 0, 3 and 4 are kept as they are.
    const TCase cases[] = {
        {"none", [](TRegistry&) {}, 1},
        {"0", [](TRegistry& r) { r.WriteInteger("Skin", 0); }, 0},
        {"3", [](TRegistry& r) { r.WriteInteger("Skin", 3); }, 3},
        {"4", [](TRegistry& r) { r.WriteInteger("Skin", 4); }, 4},
        {"7", [](TRegistry& r) { r.WriteInteger("Skin", 7); }, 1},
        {"-1", [](TRegistry& r) { r.WriteInteger("Skin", -1); }, 1},
        {"a text", [](TRegistry& r) { r.WriteString("Skin", "2"); }, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous window and its settings file, so each case starts from only the value
        // it writes.
        window.reset();
        std::filesystem::remove(home.SettingsFile());
        Store(c.write);
        Start();
        ExpectSkin(c.applied);
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(TSkinsWindow, MenuChoiceAppliesAtOnceAndAtTheNextStart) {
    Start();
    ExpectSkin(1);
    Part<QAction>(*window, "SK3")->trigger();  // "Mac"
    ExpectSkin(3);
    Part<QAction>(*window, "None1")->trigger();
    ExpectSkin(0);
    // Picks SK3 again and restarts, so 3 has to come back from the settings file.
    Part<QAction>(*window, "SK3")->trigger();
    window.reset();
    Start();
    ExpectSkin(3);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(TSkinsWindow, EverySkinLooksItsOwn) {
    // Some records so the grids show rows, alternating colours and selection.
    std::filesystem::create_directories(home.DataFolder());
    TDomainTable table;
    table.Open();
    // i % 3 gives "net" for i = 0, 3, …, 27 (10 rows) and "com" for the other 20 rows.
    for (int i = 0; i < 30; ++i)
        table.AppendRecord("example" + std::to_string(i), i % 3 ? "com" : "net", "12/01/2024", 8);
    TDomainListFile::Save(table, home.DataFolder() + "mlist.dat");
    Start();
    window->Grids().GridForTab(kTabMatch)->GroupBy(1);
    std::vector<QImage> shots;
    // When set, each screenshot is also saved as skin-<position>.png in that folder.
    const char* dir = std::getenv("NORVALE_SCREENSHOT_DIR");  // to look at them by hand
    for (int position = 0; position < 5; ++position) {
        Item(position)->trigger();
        QApplication::processEvents();
        shots.push_back(window->grab().toImage());
        if (dir)
            shots.back().save(
                QStringLiteral("%1/skin-%2.png").arg(QString::fromLocal8Bit(dir)).arg(position));
    }
    // Five shots give 10 pairs, and no two of them may match.
    for (std::size_t a = 0; a < shots.size(); ++a)
        for (std::size_t b = a + 1; b < shots.size(); ++b)
            EXPECT_NE(shots[a], shots[b]) << a << " and " << b;
}

}  // namespace
}  // namespace norvale
