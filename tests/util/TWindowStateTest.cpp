/*
 * Checks that TWindowState survives a save to a TRegistry backed by a TSettingsStore file and a
 * load through a fresh store, and that Load leaves out each part whose stored value is missing or
 * malformed while still keeping the others. FullState sets every part, including a zero column
 * width and two grids, so the round trip compares every field. A last test pins down
 * ShownOnAScreen's rule for whether a saved frame still shows on some screen.
 */
#include "util/TWindowState.h"

#include <gtest/gtest.h>

#include "support/TTempDir.h"
#include "util/TRegistry.h"
#include "util/TSettingsStore.h"

namespace norvale {
namespace {

using test::TTempDir;

TWindowState FullState() {
    TWindowState state;
    state.geometry = TScreenRect{40, 30, 1000, 700};
    state.maximized = true;
    state.mainSplitter = {150, 420};
    state.upperSplitter = {300, 640};
    state.activeTab = 2;
    state.columnWidths["grid1DBTableView1"] = {{"domain", 300}, {"extension", 90}};
    // A width of zero must come back as zero rather than being dropped.
    state.columnWidths["cxGridDBTableView2"] = {{"size", 0}};
    state.groupColumns["grid1DBTableView1"] = "extension";
    return state;
}

// Saved, then read back by a fresh store from the file; only under its own key.
TEST(TWindowStateTest, EveryPartSurvivesTheSettingsFileUnderItsOwnKey) {
    TTempDir dir;
    const std::string file = dir.File("registry.reg");
    {
        TSettingsStore store(file);
        TRegistry registry(store);
        // The unrelated Skin value under the parent key must still be the only value name there
        // after the save, so the window's values go under their own key.
        registry.OpenKey("Software\\Norvale", true);
        registry.WriteInteger("Skin", 2);
        registry.CloseKey();
        FullState().Save(registry);
    }
    // The first store is out of scope here, so the values can only reach this one through the
    // file.
    TSettingsStore store(file);
    TRegistry registry(store);
    EXPECT_EQ(TWindowState::Load(registry), FullState());
    ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\Norvale"));
    EXPECT_EQ(registry.GetValueNames(), std::vector<std::string>{"Skin"});
}

// A store from before (or edited by hand) gives the window its defaults part by part.
TEST(TWindowStateTest, MissingAndUnreadableValuesLeaveTheirPartOut) {
    TTempDir dir;
    TSettingsStore store(dir.File("registry.reg"));
    TRegistry registry(store);
    // An empty store loads as a default-constructed state.
    EXPECT_EQ(TWindowState::Load(registry), TWindowState{});

    registry.OpenKey(TWindowState::kKey, true);
    registry.WriteString("Geometry", "40,30,1000");  // one number short
    registry.WriteString("Maximized", "yes");        // text, not a number
    registry.WriteString("MainSplitter", "150,x");
    registry.WriteString("UpperSplitter", "300,640");
    // Stored as text, the tab is not taken, so the expected state keeps the default tab.
    registry.WriteString("ActiveTab", "2");
    registry.WriteString("grid1DBTableView1", "words");  // the shown columns, not a width
    // One bad pair, here an empty column name, drops the whole grid's widths, not just that pair.
    registry.WriteString("grid1DBTableView1.Widths", "domain=300,=5");
    registry.WriteString("cxGrid.Widths", "domain=300,size=-1");
    registry.WriteString("cxGridDBTableView1.Widths", "domain=300,size=80");
    // The group column stored as an integer is left out.
    registry.WriteInteger("grid1DBTableView1.Group", 1);
    registry.CloseKey();
    // Of all the values written above, only UpperSplitter and the cxGridDBTableView1 widths
    // survive.
    TWindowState expected;
    expected.upperSplitter = {300, 640};
    expected.columnWidths["cxGridDBTableView1"] = {{"domain", 300}, {"size", 80}};
    EXPECT_EQ(TWindowState::Load(registry), expected);
}

TEST(TWindowStateTest, AGeometryCountsOnlyWhereAScreenShowsItsTop) {
    // Two screens side by side: the second starts at x 1920 and is 1024 high.
    const std::vector<TScreenRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct TCase {
        const char* what;
        TScreenRect frame;
        bool shown;
    };
    // The top edge must show on a screen, and more than a sliver of it: a frame at x -800 that is
    // 850 wide leaves only 50 pixels, which is not enough, yet a 60-wide window wholly on screen
    // counts.
    const TCase cases[] = {
        {"inside the first screen", {100, 100, 850, 640}, true},
        {"across both screens", {1800, 100, 850, 640}, true},
        {"on the second screen only", {2500, 200, 600, 400}, true},
        {"right of every screen", {3300, 100, 850, 640}, false},
        {"a sliver left on the first screen", {-800, 100, 850, 640}, false},
        {"top above every screen", {100, -300, 850, 640}, false},
        {"top below the second screen's bottom", {2000, 1030, 850, 640}, false},
        {"a small window wholly shown", {10, 10, 60, 30}, true},
        {"no size", {100, 100, 0, 0}, false},
    };
    for (const TCase& c : cases) EXPECT_EQ(ShownOnAScreen(c.frame, screens), c.shown) << c.what;
    // With no screens at all, no frame counts as shown.
    EXPECT_FALSE(ShownOnAScreen({100, 100, 850, 640}, {}));
}

}  // namespace
}  // namespace norvale
