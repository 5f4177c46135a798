// The extension check marks in the settings store: the listing order decides.
#include <gtest/gtest.h>

#include "rules/TExtensionChecks.h"
#include "support/TTempDir.h"
#include "util/TRegistry.h"
#include "util/TSettingsStore.h"

namespace norvale {
namespace {

TEST(ExtensionChecks, SavedMarksComeBack) {
    test::TTempDir dir;
    TSettingsStore store(dir.File("registry.reg"));
    TRegistry registry(store);
    // Ten marks in a mixed pattern, so a swapped, shifted or constant result would fail at some
    // index.
    const std::array<bool, 10> marks{true, false, true,  false, false,
                                     true, true,  false, false, true};
    SaveExtensionChecks(registry, marks);

    // A second store and registry opened on the same file do the reading, so the marks must come
    // back from what the save wrote to that file, not from the first objects.
    TSettingsStore again(dir.File("registry.reg"));
    TRegistry reader(again);
    const TExtensionCheckLoad load = LoadExtensionChecks(reader);
    ASSERT_FALSE(load.noValues);
    for (std::size_t i = 0; i < marks.size(); ++i)
        EXPECT_EQ(load.marks[i], std::optional<bool>(marks[i])) << i;
    // The save writes one value per mark under the key, named by its index in order.
    EXPECT_EQ(again.ValueNames("Software\\Norvale"),
              (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST(ExtensionChecks, NoValuesMeansFirstRun) {
    test::TTempDir dir;
    TSettingsStore store(dir.File("registry.reg"));
    // The key then holds a sub-key but no values, and that alone is enough for the load to report
    // a first run.
    store.CreateKey("Software\\Norvale\\Skins");  // sub-keys are not values
    TRegistry registry(store);
    EXPECT_TRUE(LoadExtensionChecks(registry).noValues);
}

TEST(ExtensionChecks, PositionInTheListingDecidesNotTheName) {
    test::TTempDir dir;
    TSettingsStore store(dir.File("registry.reg"));
    TRegistry registry(store);
    registry.OpenKey("Software\\Norvale", true);
    registry.WriteInteger("5", 1);         // position 0: com
    registry.WriteInteger("TfrmMain", 1);  // position 1 is passed over
    registry.WriteString("x", "1");        // position 2: not a number, ignored
    registry.WriteInteger("0", 0);         // position 3: info
    registry.WriteInteger("y", 7);         // position 4: biz, not 1
    registry.CloseKey();

    // Each value's place in the listing picks the mark it fills, whatever its name.
    const TExtensionCheckLoad load = LoadExtensionChecks(registry);
    ASSERT_FALSE(load.noValues);
    EXPECT_EQ(load.marks[0], std::optional<bool>(true));
    EXPECT_EQ(load.marks[1], std::nullopt);
    EXPECT_EQ(load.marks[2], std::nullopt);
    EXPECT_EQ(load.marks[3], std::optional<bool>(false));
    // An integer other than 1 still sets the mark, to false.
    EXPECT_EQ(load.marks[4], std::optional<bool>(false));
    // Only five values were written, so the sixth position has none and its mark stays unset.
    EXPECT_EQ(load.marks[5], std::nullopt);
}

}  // namespace
}  // namespace norvale
